// Where the small windows open: over the main window when they were never placed, at their stored place
// otherwise, and back on the screen when that place lies off it.

#include "accessories/commandes_menu.h"
#include "accessories/frm_clock.h"
#include "accessories/frm_debug_ecran.h"
#include "accessories/frm_note.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

namespace {

// A rectangle as a failure message shows it.
std::string Texte(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

const QString kPositions =
    QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier_Positions.Ini");

// A window opened as the operator opens it, and the window it gives.
struct CasFenetre {
    const char* nom;
    std::function<QWidget*()> ouvre;
};

void PrintTo(const CasFenetre& c, std::ostream* os) {
    *os << c.nom;
}

QWidget* OuvreNote(RacineTemporaire& racine) {
    racine.EcritFichier(QStringLiteral("C:\\Notes\\Titre.Rtf"), "{\\rtf1 Note\\par}");
    return AfficherNote(QStringLiteral("Titre"), QStringLiteral("C:\\Notes\\Titre.Rtf"));
}

const CasFenetre kFenetres[] = {
    {"FrmPitch",
     [] {
         FrmPitch::BasculeVisibilite();
         return static_cast<QWidget*>(FrmPitch::Chargee());
     }},
    {"FrmStartBox",
     [] {
         FrmStartBox::MnuStartBox_Click();
         return static_cast<QWidget*>(FrmStartBox::Chargee());
     }},
    {"FrmClock",
     [] {
         FrmClock::MnuHorloge_Click();
         return static_cast<QWidget*>(FrmClock::Chargee());
     }},
    {"FrmDebugEcran",
     [] {
         FrmDebugEcran::Affiche();
         return static_cast<QWidget*>(FrmDebugEcran::Chargee());
     }},
};

class PlacementAccessoires : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        principale.setObjectName(QStringLiteral("Frm_Main"));
        // Away from the screen's top left, where a window without a place used to open.
        principale.setGeometry(Ecran().left() + 100, Ecran().top() + 80, 600, 420);
        DefinitFenetrePrincipale(&principale);
        principale.show();
    }
    void TearDown() override {
        FrmPitch::Decharge();
        FrmStartBox::Decharge();
        FrmDebugEcran::Decharge();
        if (FrmClock::Chargee()) FrmClock::MnuHorloge_Click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FrmNote") delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CocheStartBox = false;
        HorlogeAffichee = false;
        DefinitFenetrePrincipale(nullptr);
        TestAvecRacine::TearDown();
    }
    static QRect Ecran() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    void Stocke(const char* nom, int gauche, int haut) {
        racine.EcritFichier(kPositions, QStringLiteral("[FrmPos]\r\n%1_Left=%2\r\n%1_Top=%3\r\n")
                                            .arg(QLatin1String(nom))
                                            .arg(gauche * 15)
                                            .arg(haut * 15)
                                            .toLatin1());
    }
    static void OuvreEtAttend(QWidget* fenetre) {
        ASSERT_TRUE(fenetre);
        if (!fenetre->isVisible()) fenetre->show();
        QCoreApplication::processEvents();
    }
    QWidget principale;
};

class FenetreSansPlace : public PlacementAccessoires, public ::testing::WithParamInterface<CasFenetre> {};

TEST_P(FenetreSansPlace, OpensOverTheMainWindowsCentre) {
    QWidget* fenetre = GetParam().ouvre();
    OuvreEtAttend(fenetre);
    ASSERT_TRUE(fenetre->isVisible());
    const QPoint ecart = fenetre->frameGeometry().center() - principale.frameGeometry().center();
    EXPECT_LE(std::abs(ecart.x()), 2) << Texte(fenetre->frameGeometry()) << Texte(principale.frameGeometry());
    EXPECT_LE(std::abs(ecart.y()), 2) << Texte(fenetre->frameGeometry()) << Texte(principale.frameGeometry());
}

TEST_P(FenetreSansPlace, AStoredPlaceStillWins) {
    Stocke(GetParam().nom, 30, 40);
    QWidget* fenetre = GetParam().ouvre();
    OuvreEtAttend(fenetre);
    EXPECT_EQ(fenetre->pos(), QPoint(30, 40));
}

TEST_P(FenetreSansPlace, APlaceOffTheScreenComesBackOntoIt) {
    Stocke(GetParam().nom, Ecran().right() + 5000, 60);
    QWidget* fenetre = GetParam().ouvre();
    OuvreEtAttend(fenetre);
    // At the screen's right edge, give or take the frame the desktop adds once the window is shown.
    EXPECT_NEAR(fenetre->frameGeometry().right(), Ecran().right(), 4) << Texte(fenetre->frameGeometry());
    EXPECT_EQ(fenetre->y(), 60);
}

INSTANTIATE_TEST_SUITE_P(Accessoires, FenetreSansPlace, ::testing::ValuesIn(kFenetres),
                         [](const auto& info) { return std::string(info.param.nom); });

// A note keeps no place: it opens over the main window each time.
TEST_F(PlacementAccessoires, ANoteOpensOverTheMainWindowsCentre) {
    QWidget* note = OuvreNote(racine);
    OuvreEtAttend(note);
    const QPoint ecart = note->frameGeometry().center() - principale.frameGeometry().center();
    EXPECT_LE(std::abs(ecart.x()), 2) << Texte(note->frameGeometry());
    EXPECT_LE(std::abs(ecart.y()), 2) << Texte(note->frameGeometry());
}

// The pitch window is loaded hidden at start-up: it is centred over the main window where that window
// stands when the pitch window is first shown, not where it stood at the load.
TEST_F(PlacementAccessoires, ThePitchWindowIsCentredWhereTheMainWindowIsAtItsFirstShow) {
    FrmPitch::Charge();
    principale.move(Ecran().left() + 20, Ecran().top() + 30);
    FrmPitch::BasculeVisibilite();
    QWidget* pitch = FrmPitch::Chargee();
    OuvreEtAttend(pitch);
    const QPoint ecart = pitch->frameGeometry().center() - principale.frameGeometry().center();
    EXPECT_LE(std::abs(ecart.x()), 2) << Texte(pitch->frameGeometry());
    EXPECT_LE(std::abs(ecart.y()), 2) << Texte(pitch->frameGeometry());
    // Hidden and shown again, it stays where the operator left it.
    pitch->move(pitch->pos() + QPoint(7, 9));
    const QPoint laissee = pitch->pos();
    FrmPitch::BasculeVisibilite();
    FrmPitch::BasculeVisibilite();
    EXPECT_EQ(pitch->pos(), laissee);
}

} // namespace
