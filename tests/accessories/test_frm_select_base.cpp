/*
 * Plays the operator's answers to the base choice window and checks what start-up makes of them.
 * RepondAvec installs a factory, InitGeneralSite calls it and waits in the window's modal loop,
 * and the gesture runs inside that loop. The outcome is then read from the site's ini file,
 * TableDossiersConfig, InfosBases and the recorded program ends. Tests of the layout or of a
 * single handler build the window directly and need no loop.
 */
#include "accessories/frm_msg.h"
#include "accessories/frm_select_base.h"
#include "foundation/arret_boites.h"
#include "foundation/chargement_site.h"
#include "foundation/fenetres.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "site_bases.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The operator's part, played once the window is up.
using Geste = std::function<void(FrmSelectBase&)>;

// Installs the real window; the gesture runs from the window's own modal loop.
void RepondAvec(Geste geste, QStringList* lignes = nullptr) {
    // The factory runs after this function has returned, so it copies the gesture and the pointer.
    // The list behind lignes must outlive the call to InitGeneralSite.
    InstalleFenetreChoixBase([geste, lignes] {
        auto fenetre = std::make_unique<FrmSelectBase>();
        FrmSelectBase* f = fenetre.get();
        // A zero timer fires only once an event loop runs, by which time the list has been filled.
        // With f as context, the call is dropped if the window is destroyed first. The lines are
        // copied before the gesture, which may close the window.
        QTimer::singleShot(0, f, [f, geste, lignes] {
            if (lignes) *lignes = f->ComboBase().Items();
            geste(*f);
        });
        return fenetre;
    });
}

// sendEvent delivers at once, so the key's effect is complete on return and the event can live on
// the stack.
void ToucheSelect(QWidget* cible, int touche) {
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &appui);
}

// The operator picks a line with the keyboard, as a click on the list would.
void ChoisitLigne(FrmSelectBase& f, int ligne) {
    ToucheSelect(f.ListeBases(), Qt::Key_Home);
    for (int i = 0; i < ligne; ++i)
        ToucheSelect(f.ListeBases(), Qt::Key_Down);
}

class FrmSelectBaseTest : public TestAvecRacine {};

TEST_F(FrmSelectBaseTest, TheWindowAsDrawn) {
    FrmSelectBase f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Choix de la base"));
    EXPECT_EQ(f.size(), QSize(TwipsVersPixels(7560), TwipsVersPixels(5895)));
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(f.Label(1)->text(), QStringLiteral("Velmora"));
    EXPECT_EQ(f.Label(1)->pos(), QPoint(64, 24));
    EXPECT_EQ(f.Label(2)->text(), QStringLiteral("Sélectionnez la base"));
    EXPECT_EQ(f.Label(0)->text(), QStringLiteral("Base:"));
    EXPECT_EQ(f.Label(0)->palette().color(QPalette::WindowText), QColor(255, 239, 178));
    EXPECT_FALSE(f.ListeBases()->isEditable());
    EXPECT_EQ(f.ListeBases()->geometry(), QRect(148, 172, 289, 21));
    EXPECT_EQ(f.CommandFermer(0)->text(), QStringLiteral("Valider"));
    EXPECT_TRUE(f.CommandFermer(0)->isDefault());
    EXPECT_EQ(f.CommandFermer(0)->geometry(), QRect(420, 356, 73, 25));
    EXPECT_EQ(f.CommandFermer(1)->text(), QStringLiteral("Abandonner"));
    EXPECT_EQ(f.CommandFermer(1)->palette().color(QPalette::Button), QColor(128, 144, 177));
}

// Three bases, the first without a folder: the list holds bases 2 and 3, and its first line (base 2)
// is preselected since the site names no base in use.
struct CasReponse {
    const char* nom;
    Geste geste;
    int noBase; // -1: the program ends
};
// googletest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the structure.
void PrintTo(const CasReponse& c, std::ostream* os) {
    *os << c.nom;
}

// TestAvecRacine is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class ReponsesTest : public TestAvecRacine, public ::testing::WithParamInterface<CasReponse> {};

TEST_P(ReponsesTest, TheAnswerDecidesTheBase) {
    SiteDeBases(racine, {"", "C:\\Bases\\B2\\", "C:\\Bases\\B3\\"}, {"", "Radio Deux", "Radio Trois"});
    QStringList lignes;
    RepondAvec(GetParam().geste, &lignes);

    const bool continue_ = InitGeneralSite();
    EXPECT_EQ(lignes, QStringList({"Radio Deux", "Radio Trois"}));
    if (GetParam().noBase < 0) {
        EXPECT_FALSE(continue_);
        // The comparison is with a whole list: the program must be ended exactly once, with the
        // failure code. The end is recorded, so the test goes on to check that no base number was
        // written.
        EXPECT_EQ(Processus_().fins, QList<int32_t>{CodeSortieEchec});
        EXPECT_EQ(LitIni(FichierSite, "Site", "NoBase"), QStringLiteral("<absent>"));
        return;
    }
    EXPECT_TRUE(continue_);
    const QString dossier = QStringLiteral("C:\\Bases\\B%1\\").arg(GetParam().noBase);
    EXPECT_EQ(LitIni(FichierSite, "Site", "NoBase"), QString::number(GetParam().noBase));
    EXPECT_EQ(LitIni(FichierSite, "Site", "Dossier_Config_Global"), dossier);
    // The chosen base lands in slot 0 whatever its number: for base 3, slot 0 holds "C:\Bases\B3\"
    // and the data folder "C:\Donnees3\".
    EXPECT_EQ(TableDossiersConfig[0], dossier);
    EXPECT_EQ(InfosBases[0].RepData, QStringLiteral("C:\\Donnees%1\\").arg(GetParam().noBase));
    EXPECT_TRUE(Processus_().fins.isEmpty());
}

// The last argument turns nom into the test's suffix, so each name must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FrmSelectBase, ReponsesTest,
    ::testing::Values(
        CasReponse{"ValiderKeepsThePreselection", [](FrmSelectBase& f) { f.CommandFermer(0)->click(); }, 2},
        CasReponse{"EnterIsValider", [](FrmSelectBase& f) { ToucheSelect(&f, Qt::Key_Return); }, 2},
        CasReponse{"TheSecondLineIsTheThirdBase",
                   [](FrmSelectBase& f) {
                       ChoisitLigne(f, 1);
                       f.CommandFermer(0)->click();
                   },
                   3},
        CasReponse{"Abandonner", [](FrmSelectBase& f) { f.CommandFermer(1)->click(); }, -1},
        CasReponse{"Escape", [](FrmSelectBase& f) { ToucheSelect(&f, Qt::Key_Escape); }, -1},
        CasReponse{"ClosedByTheWindowSystem", [](FrmSelectBase& f) { f.close(); }, -1},
        // A stop signal while the window waits abandons the choice: the start ends.
        CasReponse{"AStopSignal", [](FrmSelectBase&) { ArreteBoites(); }, -1}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(FrmSelectBaseTest, PointingAtALineNamesItsBase) {
    SiteDeBases(racine, {"", "C:\\Bases\\B2\\", "C:\\Bases\\B3\\"}, {"", "Radio Deux", ""});
    FrmSelectBase f;
    f.ComboBase().AjouteItem(QStringLiteral("Radio Deux"));
    f.ComboBase().DefinitItemData(0, 1);
    f.ComboBase().AjouteItem(QStringLiteral("Base 03"));
    f.ComboBase().DefinitItemData(1, 2);
    ChoisitLigne(f, 1);
    EXPECT_EQ(TableDossiersConfig[2], QStringLiteral("C:\\Bases\\B3\\"));
    // The fallback name is built from the base number, not taken from the line's text, which reads
    // "Base 03".
    EXPECT_EQ(InfosBases[2].Lib, QStringLiteral("Base 3")) << "no name in its section";
    f.ComboBase().DefinitListIndex(0);
    EXPECT_EQ(InfosBases[1].Lib, QStringLiteral("Radio Deux"));
    EXPECT_EQ(InfosBases[0].Lib, QString()) << "the base without a folder has no line";
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(FrmSelectBaseTest, ValiderOnAnEmptyListAbandons) {
    FrmSelectBase f;
    // Starting from a value other than -1 proves that the click itself wrote the abandon code.
    ChoixBase = 0;
    f.CommandFermer_Click(0);
    EXPECT_EQ(ChoixBase, -1);
}

TEST_F(FrmSelectBaseTest, ShownCentredOverTheMainWindowWithTheWindowsOnTopSteppedBack) {
    SiteDeBases(racine, {"C:\\Bases\\B1\\", "C:\\Bases\\B2\\"}, {"Une", "Deux"});
    // The folder in use is written without its final backslash while the list of bases has one.
    // The two must still match for base 2 to be preselected; otherwise Valider would not store 2
    // at the end of the test.
    ASSERT_TRUE(EcritureIni(FichierSite, "Site", "Dossier_Config_Global", "C:\\Bases\\B2"));
    QWidget principale;
    DefinitFenetrePrincipale(&principale);
    QWidget dessus;
    dessus.show();
    FeuillePremierPlan(&dessus, -1);
    QString marquePendant;
    QWidget* proprietaire = nullptr;
    QPoint centre;
    RepondAvec([&](FrmSelectBase& f) {
        // These values exist only while the window is up, so the gesture stores them and the
        // checks follow once InitGeneralSite has returned. Capturing by reference is sound because
        // the loop runs within this test.
        marquePendant = MarquePremierPlan(&dessus);
        proprietaire = f.parentWidget();
        centre = f.geometry().center();
        f.CommandFermer(0)->click();
    });
    EXPECT_TRUE(InitGeneralSite());
    EXPECT_EQ(proprietaire, &principale);
    // Integer centres can be off by a pixel on each axis, hence a tolerance of 2 on the sum of
    // both.
    EXPECT_LE((centre - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength(), 2);
    // The mark changes sign while the window is up, and its return to 1 shows that the other
    // window was put back on top afterwards.
    EXPECT_EQ(marquePendant, QStringLiteral("-1"));
    EXPECT_EQ(MarquePremierPlan(&dessus), QStringLiteral("1"));
    EXPECT_EQ(LitIni(FichierSite, "Site", "NoBase"), QStringLiteral("2")) << "the base in use, preselected";
    // The main window is a local variable, so its registration is cleared before it is destroyed.
    DefinitFenetrePrincipale(nullptr);
}

TEST_F(FrmSelectBaseTest, ThePleaseWaitBoxStepsAsideWhileTheBaseIsChosen) {
    SiteDeBases(racine, {"C:\\Bases\\B1\\", "C:\\Bases\\B2\\"}, {"Une", "Deux"});
    FrmMsg attente;
    attente.show();
    // It starts at the opposite of the expected value, so the test also fails if the gesture never
    // runs.
    bool visiblePendant = true;
    RepondAvec([&](FrmSelectBase& f) {
        visiblePendant = attente.isVisible();
        f.CommandFermer(0)->click();
    });
    EXPECT_TRUE(InitGeneralSite());
    EXPECT_FALSE(visiblePendant);
    EXPECT_TRUE(attente.isVisible());
}

} // namespace
