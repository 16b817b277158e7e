// The monitoring window as the settings' "Mode Debug Ecran" option opens and closes it.

#include "accessories/frm_debug_ecran.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"
#include "support/sous_x11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>

namespace {

class Moniteur : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        RemiseAZeroSetup();
        InstalleFenetresAccessoires();
        ::Setup().CreationDesObjets();
    }
    void TearDown() override {
        FrmDebugEcran::Decharge();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstalleVoisin<Bureau>(nullptr);
        RemiseAZeroSetup();
        TestAvecRacine::TearDown();
    }
    static QStringList Lignes(const FrmDebugEcran& f) {
        QStringList lignes;
        const QAbstractItemModel* modele = f.ListeDebug()->model();
        for (int i = 0; i < modele->rowCount(); ++i)
            lignes << modele->index(i, 0).data().toString();
        return lignes;
    }
};

TEST_F(Moniteur, TheScreenTraceOptionOpensTheWindowWithTheNewestLineFirst) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    FrmDebugEcran* fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowTitle(), "Monitoring");
    EXPECT_TRUE(TraceProcEcran);
    DebugEcr("premiere");
    DebugEcr("seconde");
    const QStringList lignes = Lignes(*fenetre);
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes[0], "14:05:09:042 seconde");
    EXPECT_EQ(lignes[1], "14:05:09:042 premiere");
    fenetre->resize(400, 150);
    EXPECT_EQ(fenetre->ListeDebug()->geometry(), QRect(0, 0, 400, 150));
}

TEST_F(Moniteur, ClosingTheWindowUnselectsTheOptionAndSavesItsPlace) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    FrmDebugEcran* fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    fenetre->move(90, 60);
    fenetre->close();
    EXPECT_FALSE(::Setup().ListeOptionsLog.Selectionne(1));
    EXPECT_FALSE(TraceProcEcran);
    EXPECT_EQ(FrmDebugEcran::Chargee(), nullptr);
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmDebugEcran_Left", "?"), QString::number(90 * 15));

    // The next time the option is selected, the window comes back where it was left.
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    ASSERT_NE(FrmDebugEcran::Chargee(), nullptr);
    EXPECT_EQ(FrmDebugEcran::Chargee()->x(), 90);
}

TEST_F(Moniteur, UnselectingTheOptionUnloadsTheWindow) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, false);
    EXPECT_EQ(FrmDebugEcran::Chargee(), nullptr);
    EXPECT_FALSE(TraceProcEcran);
    DebugEcr("rien");
}

// On a station's X11 desktop: the window the option opens is seen, painted and above the main window, both
// when the option is read at start-up before the main window is shown and when it is selected later.
class MoniteurX11 : public Moniteur {
protected:
    void SetUp() override {
        if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by MoniteurSousGestionnaire";
        Moniteur::SetUp();
        enfant = true;
    }
    void TearDown() override {
        if (!enfant) return;
        DefinitFenetrePrincipale(nullptr);
        Moniteur::TearDown();
    }
    // The share of the window's inside, as the screen shows it, in the list's base colour (white)
    // and in the main window's green.
    static std::pair<double, double> Parts(const QWidget& fenetre) {
        const QRect dedans(fenetre.mapToGlobal(QPoint(0, 0)), fenetre.size());
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(dedans);
        int blanc = 0, vert = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xffffff;
                blanc += p == 0xffffff;
                vert += p == (qRgb(0, 160, 0) & 0xffffff);
            }
        const double n = std::max(1, image.width() * image.height());
        return {blanc / n, vert / n};
    }
    static testing::AssertionResult Visible(const QWidget& fenetre) {
        const bool vu = AttendX11([&] {
            const auto [blanc, vert] = Parts(fenetre);
            return blanc > 0.5 && vert < 0.01;
        });
        const auto [blanc, vert] = Parts(fenetre);
        return (vu ? testing::AssertionSuccess() : testing::AssertionFailure())
               << "white " << blanc << ", green " << vert;
    }

    bool enfant = false;
};

TEST_F(MoniteurX11, TheWindowIsPaintedAboveTheMainWindowFromStartUpAndAfter) {
    GestionnaireFenetresX11 gestionnaire;
    ASSERT_TRUE(gestionnaire.Pret()) << "openbox manages the screen";
    QWidget principale;
    // A palette, not a style sheet: a style sheet would reach the owned window too.
    QPalette vert = principale.palette();
    vert.setColor(QPalette::Window, QColor(0, 160, 0));
    principale.setPalette(vert);
    principale.setAutoFillBackground(true);
    principale.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, 0));
    DefinitFenetrePrincipale(&principale);

    // Start-up: the settings select the option before the main window is shown.
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    FrmDebugEcran* fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    principale.show();
    ASSERT_TRUE(AttendX11([&] { return fenetre->isVisible(); }));
    EXPECT_TRUE(Visible(*fenetre)) << "at start-up";

    // Clicked in, then resized by the operator.
    principale.activateWindow();
    principale.raise();
    fenetre->resize(fenetre->width() + 120, fenetre->height() + 90);
    EXPECT_TRUE(Visible(*fenetre)) << "after a resize and a click on the main window";

    // Closed and opened again from the options while the main window is on the screen.
    fenetre->close();
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_TRUE(Visible(*fenetre)) << "opened again";
}

TEST(MoniteurSousGestionnaire, TheMonitoringWindowIsSeenUnderAWindowManager) {
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("MoniteurX11.*"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

} // namespace
