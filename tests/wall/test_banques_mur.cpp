// Bank changes and emptying on the demo station's database: the wall reloaded from the bank's entries
// with options, level and outside sounds, the refusals, the index read once.

#include "audio/flux_web.h"
#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/import_exterieur.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/verrous.h"
#include "mur_demo.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
#include "wall/crochets_mur.h"
#include "wall/etat_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/labels_options.h"
#include "wall/mur.h"
#include "wall/niveaux_cartouches.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QWindow>
#include <memory>

using namespace Mur;

namespace {

// Stands in for the window's bank list: a test sets `index`, adds bank entries, then calls
// ComboBanque_Click or ViderBanque and looks at the cells, the stored index and the calls noted in
// `appels`.
class Banques : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        InstalleMur();
        InitCartouches();
        // Reads the member at each call, so a test can choose another bank after SetUp by
        // assigning `index`.
        CrochetsMur().IndexListeBanques = [this] { return index; };
        // Only notes the request and leaves `index` alone: a list put back by the wall shows up as
        // "liste N" in `appels`.
        CrochetsMur().DefinitIndexListeBanques = [this](int16_t i) {
            appels << QStringLiteral("liste %1").arg(i);
        };
        a = StationDemo::CodeMorceau(1, 1);
        b = StationDemo::CodeMorceau(2, 2);
        // Gives each tile a level track 780 wide, without which the expected position of the level
        // button would have no basis.
        for (int i = 0; i < 32; ++i)
            Tuile(i).PictureLevelFond = ControleTuile(0, 0, 780, 100);
    }
    QString Idx() { return LectureIni(NomFichierSettings({}), "Bank", "Idx", "<none>"); }
    // Banks count from 0 and their letter from A, so 1 selects the entries starting with "CTB".
    int16_t index = 1;
    QString a, b;
};

TEST_F(Banques, TheWallIsReloadedWithOptionsLevelAndOutsideSounds) {
    EcritLabelCartoucheCode(2, b);
    // The conductor key is padded to 19 characters, and the cell is expected to keep that padding.
    AjouteEntree("CTBAA", a, "10011-06.51" + QString("CLE-CONDUCTEUR     ") + "1");
    AjouteEntree("CTBAA", b, "00000+00.00");
    // The code "xxxxxxxx" marks an outside sound: its path and title come from the settings file,
    // under the same key as the entry.
    AjouteEntree("CTBBA", "xxxxxxxx", "01100+03.00");
    // Bank 2 at the same position: it must not reach the wall while bank 1 is loaded.
    AjouteEntree("CTCAA", b, "00000+00.00");
    // A catalogue song's card file would load as that song: an outside sound is any other file.
    const QString fichier = StationDemo::DossierExterieurs + "Exterieur 1.wav";
    const QString ini = NomFichierSettings("_Sons_Exterieurs");
    EcritureIni(ini, "MURAB", "CTBBA", fichier);
    EcritureIni(ini, "MURAB", "CTBBA_Titre", "Titre dehors");
    // Drops the calls made while preparing, so that the single "Change 0 1" expected below can
    // only come from the switch.
    appels.clear();
    ComboBanque_Click();
    EXPECT_EQ(Cellule(0, ColCart::Morceau), a) << "the lowest code of the position wins";
    EXPECT_EQ(Cellule(0, ColCart::Eject), "1");
    EXPECT_EQ(Cellule(0, ColCart::Solo), "");
    EXPECT_EQ(Cellule(0, ColCart::Link), "1");
    EXPECT_EQ(Cellule(0, ColCart::Level), "-6.5");
    EXPECT_EQ(Tuile(0).PictureLevelBtn.Left, 535) << "-6.5 dB on a 780-twip track";
    EXPECT_EQ(Cellule(0, ColCart::CleConducteur), "CLE-CONDUCTEUR     ");
    EXPECT_EQ(Cellule(0, ColCart::Intro), "1");
    EXPECT_EQ(Tuile(0).LabelEjectCartouche.ForeColor, On);
    EXPECT_EQ(Tuile(0).LabelSoloCartouche.ForeColor, Off);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(1, ColCart::Fichier), fichier);
    EXPECT_EQ(Cellule(1, ColCart::Loop), "1");
    EXPECT_EQ(Cellule(1, ColCart::Level), "3");
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "") << "the old bank's cart is gone";
    EXPECT_EQ(Idx(), "1");
    EXPECT_EQ(BanqueCourante, 1);
    EXPECT_EQ(appels.filter("Change"), QStringList({"Change 0 1"}));
    EXPECT_FALSE(BanqueEnChargement);
    EXPECT_FALSE(ChargementBanqueEnCours);
    EXPECT_EQ(Banque().filter("CTBAA").size(), 2) << "nothing of the bank read was rewritten";
}

// A refusal must leave three things as they were: the cart, the stored index and the list, which
// is set back to 0 although `index` asks for 1.
TEST_F(Banques, APlayingOrPausedCartRefusesTheChange) {
    EcritLabelCartoucheCode(2, b);
    for (const char* statut : {"3", "13", "15"}) {
        // Emptied on each pass, since the checks below expect exactly one message and one call per
        // status.
        Dialogues_().questions.clear();
        appels.clear();
        Cellule(2, ColCart::Statut, statut);
        ComboBanque_Click();
        ASSERT_EQ(Dialogues_().questions.size(), 1) << statut;
        EXPECT_EQ(Dialogues_().questions[0].texte,
                  "Cartouche en cours de jeu: Impossible de changer de banque");
        EXPECT_EQ(appels, QStringList({"liste 0"})) << statut;
        EXPECT_EQ(Cellule(2, ColCart::Morceau), b);
        EXPECT_EQ(Idx(), "<none>");
    }
}

TEST_F(Banques, TheIndexIsReadOnceForTheWholeChange) {
    AjouteEntree("CTBAA", a, "00000+00.00");
    AjouteEntree("CTBBA", a, "00000+00.00");
    AjouteEntree("CTCBA", b, "00000+00.00");
    int lectures = 0;
    // Answers 1 the first time and 2 afterwards: a second reading during the switch would bring in
    // bank 2, whose entry at cart 1 holds `b` instead of `a`.
    CrochetsMur().IndexListeBanques = [&] { return static_cast<int16_t>(++lectures == 1 ? 1 : 2); };
    ComboBanque_Click();
    EXPECT_EQ(lectures, 1);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), a);
    EXPECT_EQ(BanqueCourante, 1);
}

TEST_F(Banques, HiddenLinesAreEmptiedAndAnArmedCartIsDisarmedFirst) {
    NbTranches = 2;
    NbCartouchesParTranche = 5;
    AjouteEntree("CTBFA", a, "00000+00.00"); // line 5: not on the wall
    EcritLabelCartoucheCode(0, b);
    // State "2" is an armed cart, which makes the switch go through the machine's disarm call
    // before the cart is emptied.
    Cellule(0, ColCart::Etat, "2");
    machine.surDesarmer = [this](int16_t, int16_t i) {
        appels << QStringLiteral("desarme %1").arg(i);
        return int16_t(-1);
    };
    ComboBanque_Click();
    EXPECT_TRUE(appels.contains("desarme 0"));
    EXPECT_EQ(Cellule(5, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "");
}

// The switch yields once a cart, yet the wall is painted once, after the last cart is in; what the
// window then shows is every tile as it now stands (a tile changed during the switch and left
// unpainted would differ from the whole view painted afresh).
TEST_F(Banques, ASwitchPaintsTheWallOnceAndShowsEveryTileAsItNowStands) {
    AjouteEntree("CTBAA", a, "10011-06.51");
    AjouteEntree("CTBBA", b, "01100+03.00");
    AjouteEntree("CTCAB", b, "00101+00.00");
    EcritLabelCartoucheCode(5, a);
    FenetrePrincipaleMur& f = FenetreMur();
    f.Width = 17980;
    f.Height = 7495;
    f.LargeurMenu = 3990;
    f.MargeCadreFenetre = 550;
    Mur::AfficherMur();
    // Made after the reset of the wall's hooks: the view binds the change signal.
    auto vue = std::make_unique<VueMur>();
    // Sizes are in twips, 15 to a pixel: 17980 / 15 gives 1198 pixels and 7495 / 15 gives 499,
    // fractions dropped.
    vue->resize(static_cast<int>(f.Width / 15), static_cast<int>(f.Height / 15));
    vue->DefinitOrigine(0, 0);
    vue->show();
    // A window that is not exposed is not painted, so the count would mean nothing. The wait is
    // bounded to 100 rounds, and the assertion after it catches a window that never appears.
    for (int k = 0; k < 100 && !vue->windowHandle()->isExposed(); ++k)
        QApplication::processEvents();
    ASSERT_TRUE(vue->windowHandle()->isExposed());
    // Pending events are handled first so that a repaint still in the queue reaches the window
    // before it is captured. Both kinds of capture are converted to one pixel format, or equal
    // pictures could compare as different.
    const auto ecran = [&] {
        QApplication::processEvents();
        return vue->screen()->grabWindow(vue->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage avant = ecran();
    // Taken after the first capture, which has already let the initial paintings happen, so the
    // difference covers the switch alone.
    const int64_t peintures = vue->Peintures();

    ComboBanque_Click();
    ASSERT_EQ(Cellule(0, ColCart::Morceau), a);
    ASSERT_EQ(Cellule(5, ColCart::Morceau), "");
    const QImage apres = ecran();
    EXPECT_EQ(vue->Peintures() - peintures, 1);
    EXPECT_NE(apres, avant) << "the switch changed what the wall shows";
    // grab() renders the whole view again, so it comes after the paintings have been counted.
    EXPECT_EQ(apres, vue->grab().toImage().convertToFormat(QImage::Format_RGB32));
    vue.reset();
}

TEST_F(Banques, EmptyingALockedBankIsRefusedSwitchingToItIsNot) {
    // `index` is still 1, so the lock is on the very bank that both calls below aim at.
    VerrousBanques[1] = true;
    AjouteEntree("CTBAA", a, "00000+00.00");
    ViderBanque();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Banque verrouillée");
    ComboBanque_Click();
    EXPECT_EQ(Cellule(0, ColCart::Morceau), a);
}

// State "3" is a cart on air, which keeps both its cell and its bank entry; state "2" is an armed
// one, which is switched off and then emptied like the idle cart 0.
TEST_F(Banques, EmptyingKeepsCartsOnAirAndStopsArmedOnes) {
    index = 0;
    EcritLabelCartoucheCode(0, a);
    EcritLabelCartoucheCode(1, b);
    EcritLabelCartoucheCode(2, a);
    Cellule(1, ColCart::Etat, "3");
    Cellule(2, ColCart::Etat, "2");
    // Notes the cart, pipe, stream and caller of each stop, so the test can tell that cart 2 was
    // stopped by the emptying itself.
    machine.surOff = [this](int16_t i, int16_t pipe, int16_t stream, int32_t, bool, const QString& appelant) {
        appels << QStringLiteral("off %1 %2 %3 %4").arg(i).arg(pipe).arg(stream).arg(appelant);
    };
    // Queued beforehand because ViderBanque asks for confirmation while it runs.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    ViderBanque();
    EXPECT_EQ(Dialogues_().questions[0].texte, "Voulez-vous vider la banque ?");
    EXPECT_TRUE(appels.contains("off 2 -1 -1 FrmMain:ViderBanque"));
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(1, ColCart::Morceau), b);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "");
    // Lines A and C, carts 0 and 2, are gone from the bank's entries too, not just from the wall;
    // line B, on air, stays.
    EXPECT_EQ(Banque().filter("CTAAA").size() + Banque().filter("CTACA").size(), 0);
    EXPECT_EQ(Banque().filter("CTABA").size(), 1);
}

} // namespace

namespace {

// ---- Outside sounds of banks whose keys differ only by letter case ----------------------------------

class SonsExterieursBanques : public Banques {
protected:
    // Always imports into cart 0, so that two banks compete for the same position; the title and
    // artist handed back are not used.
    void Importe(const QString& fichier) {
        QString titre, artiste;
        ImportFichierExterieur(0, fichier, false, titre, artiste, "test", false);
    }
    // The parameter hides the fixture's song code `b`; here it is a bank number.
    void Affiche(int16_t b) {
        index = b;
        ComboBanque_Click();
    }
    QString Ini() {
        // As the disk holds it, once the keys written behind are on it.
        AttendEcrituresIni();
        const auto natif = CheminNatif(NomFichierSettings("_Sons_Exterieurs"));
        QFile f(*natif);
        // A file that cannot be opened gives an empty string, and the checks for keys that must be
        // present then fail.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    const QString un = StationDemo::DossierExterieurs + "Exterieur 1.wav";
    const QString deux = StationDemo::DossierExterieurs + "Exterieur 2.wav";
};

// The bank's letter is the character 65 + bank. Where it is the lower case of an earlier bank's
// letter, the two keys would be one once case is ignored, so "#" and the bank number replace it.
TEST(CleSonExterieur, OnlyABankWhoseLetterRepeatsAnEarlierOneButForCaseGetsAKeyOfItsOwn) {
    struct Cas {
        int banque;
        const char* cle;
    };
    // Bank 32 gives 97, "a", which repeats bank 0's "A" and becomes "#32"; bank 58 gives 123, "{",
    // which has no other case and stays. In Windows-1252, bank 73 gives 138, "Š", and bank 89
    // gives 154, "š", hence "#89".
    for (const Cas& c : {Cas{0, "CTACB"}, Cas{25, "CTZCB"}, Cas{26, "CT[CB"}, Cas{31, "CT`CB"},
                         Cas{32, "CT#32CB"}, Cas{57, "CT#57CB"}, Cas{58, "CT{CB"}, Cas{73, "CT\u0160CB"},
                         Cas{75, "CT\u0152CB"}, Cas{89, "CT#89CB"}})
        EXPECT_EQ(CleSonExterieur(c.banque, 2, 1), QString::fromUtf8(c.cle)) << c.banque;
}

// Banks 0 and 32 have the letters "A" and "a". Going back to each after both imports shows that
// the second did not overwrite the first.
TEST_F(SonsExterieursBanques, TwoBanksDifferingOnlyByCaseKeepTheirOwnOutsideSounds) {
    Affiche(0);
    Importe(un);
    Affiche(32);
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "") << "bank 32 has nothing at A1 yet";
    Importe(deux);
    Affiche(0);
    EXPECT_EQ(Cellule(0, ColCart::Fichier), un);
    Affiche(32);
    EXPECT_EQ(Cellule(0, ColCart::Fichier), deux);
    const QString ini = Ini();
    EXPECT_TRUE(ini.contains("CTAAA=")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("CT#32AA=")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("CTaAA")) << ini.toStdString();
}

TEST_F(SonsExterieursBanques, AFileWrittenUnderTheOldKeyStillLoads) {
    // The bank's own entry is written with the plain letter "a"; the numbered form "#32" is for
    // the outside sounds' file.
    AjouteEntree("CTaAA", "xxxxxxxx", "00000+00.00");
    // Holds nothing under "CT#32AA", so the path and title can only be found through the older key
    // "CTaAA".
    racine.EcritFichier(NomFichierSettings("_Sons_Exterieurs"),
                        ("[MURAB]\r\nCTaAA=" + deux + "\r\nCTaAA_Titre=Deux\r\n").toLatin1());
    Affiche(32);
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(0, ColCart::Fichier), deux);
    EXPECT_EQ(Cellule(0, ColCart::Titre), "Deux");
}

TEST_F(Banques, NothingChangesWhileTheSettingsRefillTheBankList) {
    AjouteEntree("CTBAA", a, "00000+00.00");
    // Refilling a list can raise its click event with no choice made by the user; this flag makes
    // the handler ignore it. Bank 1 has an entry, so a switch that went through would show in cart
    // 0.
    ComboBanqueEnMAJ = true;
    ComboBanque_Click();
    ComboBanqueEnMAJ = false;
    EXPECT_EQ(Idx(), "<none>");
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "");
}

// ---- The web-stream codes reach the web-stream panel ---------------------------------------------------

TEST_F(Banques, TheWebStreamStopCodesResetThePanelEvenWhenTheStreamIsOff) {
    // The panel starts with the yellow and grey marks opposite to their stopped state, so a code
    // that reset just some of them would be noticed.
    for (int16_t code : {20, 23}) {
        PanneauWeb.PlayJaune = PanneauWeb.PauseJaune = true;
        PanneauWeb.PlayGris = PanneauWeb.PauseGris = false;
        PanneauWeb.Titre = "Radio";
        // Any start other than -1 would do: it shows that the code itself clears the time.
        DebutFluxWeb = 1234;
        GestionBtnMur(0, code);
        EXPECT_FALSE(PanneauWeb.PlayJaune || PanneauWeb.PauseJaune || PanneauWeb.StopJaune) << code;
        EXPECT_TRUE(PanneauWeb.PlayGris && PanneauWeb.PauseGris && PanneauWeb.StopGris) << code;
        EXPECT_EQ(PanneauWeb.Titre, "") << code;
        EXPECT_EQ(PanneauWeb.Chrono, "0:00") << code;
        EXPECT_EQ(DebutFluxWeb, -1) << code;
    }
}

} // namespace
