// The main window's stored size and place, as the real program keeps them on an X11 screen that
// openbox manages: an outside sound dropped on an empty cart and the history tab left open, each start
// loads the sound and opens the tab again before the window shows, while the please-wait box has
// already put the window on the screen at the size it was made at. Three times "Quitter" and a start:
// the window opens at the size and place it was left at, and stores them again unchanged.

#include "carts/import_exterieur.h"
#include "carts/tableur_cartouches.h"
#include "foundation/colonnes_cartouches.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/onglets_donnees.h"
#include "main_window/programme_x11.h"
#include "network/pair_udp.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"

namespace {

std::string Texte(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class GeometrieX11 : public ProgrammeSousX11 {
protected:
    GeometrieX11() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2"), QStringLiteral("--sans-banque")};
    }
    // The operator's drop of an outside sound on the empty cart A5 and his click on the history tab,
    // in a run of the program in this process, ended by "Quitter".
    void PremiereExecution() {
        InstalleLeProgramme();
        auto reglages = std::make_unique<FenetreSetup>(::Setup());
        ASSERT_TRUE(Charge());
        fenetre->show();
        QString titre, artiste;
        ImportFichierExterieur(4, StationDemo::DossierExterieurs + QStringLiteral("Exterieur 2.mp3"), true,
                               titre, artiste, QStringLiteral("test"), true);
        ASSERT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(4), ColCart::Morceau),
                  QStringLiteral("xxxxxxxx"));
        FrmMain::GestionOngletData(3);
        FinProgramme = [](int32_t) {};
        QuitterDemande = true;
        TimerMain_Timer();
        ASSERT_TRUE(ApplicationEnFermeture);
        FinProgramme = nullptr;
        QuitterDemande = false;
        fenetre.reset();
        reglages.reset();
        Relance();
    }
};

TEST_F(GeometrieX11, TheStoredSizeAndPlaceOutliveAnOutsideSoundAndThreeRestarts) {
    const QPoint coin(60, 50); // the frame's corner
    const QSize dedans(900, 600);
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    const std::pair<const char*, int> cles[] = {{"Frm_Main_Left", coin.x()},
                                                {"Frm_Main_Top", coin.y()},
                                                {"Frm_Main_Width", dedans.width()},
                                                {"Frm_Main_Height", dedans.height()}};
    const auto stockees = [&] {
        for (const auto& [cle, pixels] : cles)
            EXPECT_EQ(LectureIni(positions, "FrmPos", cle, "?"), QString::number(pixels * 15)) << cle;
    };
    PremiereExecution();
    if (HasFatalFailure()) return;
    for (const auto& [cle, pixels] : cles)
        ASSERT_TRUE(EcritureIni(positions, "FrmPos", cle, QString::number(pixels * 15)));
    ASSERT_EQ(LectureIni(NomFichierSettings(), "Onglets", "Idx_3", ""), QStringLiteral("ON"));
    for (int depart = 1; depart <= 3; ++depart) {
        SCOPED_TRACE(testing::Message() << "start " << depart);
        Lance();
        const QString principale = Principale();
        ASSERT_FALSE(principale.isEmpty()) << Log().right(3000).toStdString();
        std::optional<FenetreX11Autre> vue;
        const bool ouverte = Jusqua(
            [&] {
                vue = FenetreX11Titree(QStringLiteral("Velmora: Rotalier"));
                return vue && vue->cadre.topLeft() == coin && vue->dedans == dedans;
            },
            30000);
        EXPECT_TRUE(ouverte) << "frame " << (vue ? Texte(vue->cadre) : "none") << ", inside "
                             << (vue ? Texte(QRect(QPoint(), vue->dedans)) : "none");
        ASSERT_TRUE(QuitteParOui()) << "the question: Yes";
        ASSERT_EQ(Fin(), 0);
        stockees();
    }
    const QString log = Log();
    EXPECT_EQ(log.count(QStringLiteral("Cart: A5 |Status: Loaded")), 3) << "the outside sound at each start";
}

// The test in a child of its own, on its own X11 screen.
TEST(GeometrieX11Lanceur, TheRealProgramKeepsItsSizeAndPlace) {
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("GeometrieX11.*"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

} // namespace
