/*
 * Tests what building the main window leaves behind: the cart table's wall positions, pipes and
 * hot keys, the song source list, the tooltips, and the emptied carts. The tests put values in
 * program-wide settings and counts first, then make a Frm_Main and run its creation step, because
 * that step reads them. Results are read back from the shared cart table, the wall tiles, the
 * lists panel, global shortcut arrays and the window's own child widgets.
 */
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "main_window/objets_fenetre_principale.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "song_lists/panneau_listes.h"
#include "support/racine_temporaire.h"
#include "wall/tuile_cartouche.h"

#include <QDir>
#include <QLabel>

namespace {

// The base set-up runs first, then the cart table is initialised, so a test can write or read
// cells before any window exists.
class ObjetsTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
    }
    QString Cellule(int index, int colonne) const {
        return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
    }
};

TEST_F(ObjetsTest, TheSongSourceSelectorHasItsFixedEntriesThenThePresentDrives) {
    QDir().mkpath(racine.Racine() + QStringLiteral("/D"));
    Frm_Main f;
    f.InitGeneralComposants();
    const ControleCombo& c = PanneauDesListes()->ComboNature;
    const QStringList attendus = {"Musique",
                                  "Jingle",
                                  "Liner",
                                  "Rubrique",
                                  "Information",
                                  "Artiste",
                                  "Liste recherche",
                                  "----- Dates:",
                                  "Création Morceau",
                                  "Modification Morceau",
                                  "Modification Son",
                                  "----- Lecteurs:",
                                  "C:\\",
                                  "D:\\",
                                  "Z:\\"};
    EXPECT_EQ(c.Items(), attendus);
    const int donnees[] = {1, 2, 3, 4, 5, 6, 7, 20, 8, 9, 10, 30, 33, 34, 56};
    for (int i = 0; i < c.NbItems(); ++i)
        EXPECT_EQ(c.ItemData(i), donnees[i]) << i;
}

// "parts" is the number of columns given to each of the four pipes and "tranches" the number of
// columns in use. The expected pipes cover all four columns, including those beyond the ones in
// use.
struct CasPipes {
    std::array<int16_t, 4> parts;
    int16_t tranches;
    std::array<int, 4> pipeParColonne;
};

class PipesParColonne : public ObjetsTest, public ::testing::WithParamInterface<CasPipes> {};

TEST_P(PipesParColonne, ColumnsGoToPipesInOrderByTheirShares) {
    NbTranchesPipe = GetParam().parts;
    NbTranches = GetParam().tranches;
    Frm_Main f;
    f.CreationDesObjets();
    // The 32 carts are numbered down the columns, eight to a column, while the table counts
    // columns and rows from 1: cart 13 is in column 2, row 6, and takes the pipe expected for the
    // second column.
    for (int index = 0; index < 32; ++index) {
        EXPECT_EQ(Cellule(index, ColCart::Id), QString::number(index));
        EXPECT_EQ(Cellule(index, ColCart::ColonneMur), QString::number(index / 8 + 1));
        EXPECT_EQ(Cellule(index, ColCart::LigneMur), QString::number(index % 8 + 1));
        EXPECT_EQ(Cellule(index, ColCart::Pipe),
                  QString::number(GetParam().pipeParColonne[size_t(index / 8)]))
            << index;
    }
}

// Shares 2, 1, 1, 0 give columns 0 and 1 to pipe 0, column 2 to pipe 1 and column 3 to pipe 2.
// With no shares everything stays on pipe 0. In the last row pipes 1 and 2 have no share and are
// passed over, so the second column goes to pipe 3.
INSTANTIATE_TEST_SUITE_P(Parts, PipesParColonne,
                         ::testing::Values(CasPipes{{2, 1, 1, 0}, 4, {0, 0, 1, 2}},
                                           CasPipes{{0, 0, 0, 0}, 4, {0, 0, 0, 0}},
                                           CasPipes{{1, 1, 0, 0}, 2, {0, 1, 1, 1}},
                                           CasPipes{{1, 0, 0, 1}, 3, {0, 3, 0, 0}}));

// Only a box value of 1 counts as ticked. A cart's own modifier is stored as the text "1" or left
// empty, whereas the all-carts shortcut stores -1 for ticked and 0 for not. Each combo gets its
// entry before that entry is selected.
TEST_F(ObjetsTest, HotKeysAndAllCartsShortcutsComeFromTheSettings) {
    FrmSetup& s = ::Setup();
    s.ComboClavier[5].AjouteItem(QStringLiteral("F3"));
    s.ComboClavier[5].DefinitListIndex(0);
    s.CheckCtrl[5].DefinitValeur(1);
    s.CheckAlt[5].DefinitValeur(2); // grey does not count
    s.CheckShift[5].DefinitValeur(1);
    s.CheckToutAlt[1].DefinitValeur(1);
    s.ComboToutClavier[1].AjouteItem(QStringLiteral("Z"));
    s.ComboToutClavier[1].DefinitListIndex(0);
    Frm_Main f;
    f.CreationDesObjets();
    EXPECT_EQ(Cellule(5, ColCart::ToucheCtrl), QStringLiteral("1"));
    EXPECT_EQ(Cellule(5, ColCart::ToucheAlt), QString());
    EXPECT_EQ(Cellule(5, ColCart::ToucheShift), QStringLiteral("1"));
    EXPECT_EQ(Cellule(5, ColCart::CodeTouche), QStringLiteral("F3"));
    EXPECT_EQ(RaccourciToutAlt[1], -1);
    EXPECT_EQ(RaccourciToutCtrl[1], 0);
    EXPECT_EQ(RaccourciToutTouche[1], QStringLiteral("Z"));
    EXPECT_EQ(
        PanneauDesListes()->FileListePattern,
        QStringLiteral("*.wav;*.wave;*.mp3;*.mp2;*.mp1;*.s48;*.s44;*.mpg;*.mpeg;*.mpga;*.mpa;*.aud;*.son;"
                       "*.wma;*.asf;*.wmw;*.ogg;*.oga;*.aiff;*.aif;*.aac;*.cda"));
}

// A null "play" means that the mode leaves the play, stop and number tips empty.
struct CasInfobulles {
    int liste;      // the settings' mode list
    bool sansArmer; // "start without arming"
    const char* play;
    const char* numero;
};

class InfobullesParMode : public ObjetsTest, public ::testing::WithParamInterface<CasInfobulles> {};

TEST_P(InfobullesParMode, ThePlayControlsTellWhatAClickDoesInTheMode) {
    FrmSetup& s = ::Setup();
    // Entries must exist before one can be selected; the cases go up to index 5.
    for (int i = 0; i < 8; ++i)
        s.ComboModeStart.AjouteItem(QString::number(i));
    s.CheckComportement[0].DefinitValeur(GetParam().sansArmer ? 1 : 0);
    s.ComboModeStart.DefinitListIndex(GetParam().liste);
    // Tiles are not owned by the window, so a tip set by an earlier case could otherwise remain
    // and spoil the mode that expects empty ones.
    ReinitialiseTuiles();
    Frm_Main f;
    // The column's panels as the load makes them before the objects.
    CreeControlesColonneGauche(f);
    f.CreationDesObjets();
    const bool pose = GetParam().play != nullptr;
    // The first and last carts stand for the whole wall.
    for (int i : {0, 31}) {
        EXPECT_EQ(Tuile(i).ImagePlayGris.ToolTipText, pose ? QString::fromUtf8(GetParam().play) : QString());
        EXPECT_EQ(Tuile(i).LabelNoCartoucheArmee.ToolTipText,
                  pose ? QString::fromUtf8(GetParam().numero) : QString());
        EXPECT_EQ(Tuile(i).ImagePlayJaune.ToolTipText,
                  pose ? QStringLiteral("Stopper la cartouche") : QString());
        // The loop label's tip and pointer are expected in every mode, even the one without play
        // tips.
        EXPECT_EQ(Tuile(i).LabelLoopCartouche.ToolTipText, QStringLiteral("Jouer la cartouche en boucle"));
        EXPECT_EQ(Tuile(i).LabelLoopCartouche.MousePointer, 99);
    }
    EXPECT_EQ(f.LabelMenu01[1]->toolTip(), QStringLiteral("Dossiers récents"));
    EXPECT_EQ(f.LabelOngletData[3]->toolTip(), QStringLiteral("Historique de diffusion"));
    // The panels' tips are on the widgets the operator points at, with the hand.
    for (const auto& [nom, texte] :
         {std::pair{"ImageFluxWebStopJaune", "Stopper l'écoute du flux"},
          std::pair{"ImageFluxWebPlayGris", "Démarrer l'écoute du flux"},
          std::pair{"ImagePauseJaune", "Désactiver la pause"},
          std::pair{"ImageRecordGris", "Démarrer l'enregistrement"},
          std::pair{"LabelRecordEject", "Ejecter la cartouche"},
          std::pair{"LabelRecord2ZQ3", "Importer les sons enregistrés à la volée dans Velmora"}}) {
        const auto* w = f.findChild<QWidget*>(QString::fromLatin1(nom));
        ASSERT_NE(w, nullptr) << nom;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(texte)) << nom;
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << nom;
    }
}

// Starting without arming makes modes 1 and 2 read alike, and only the play button's tip mentions
// Ctrl + Click.
INSTANTIATE_TEST_SUITE_P(
    Modes, InfobullesParMode,
    ::testing::Values(
        CasInfobulles{0, false, "Armer/désarmer la cartouche", "Armer/désarmer la cartouche"},
        CasInfobulles{1, false, "Jouer la cartouche", "Jouer la cartouche"},
        CasInfobulles{2, false, "Armer la cartouche", "Armer la cartouche"},
        CasInfobulles{1, true, "Jouer la cartouche (Ctrl + Click pour l'armer)", "Jouer la cartouche"},
        CasInfobulles{2, true, "Jouer la cartouche (Ctrl + Click pour l'armer)", "Jouer la cartouche"},
        CasInfobulles{3, false, "Armer/désarmer la cartouche", "Armer/désarmer la cartouche"},
        CasInfobulles{4, false, "Armer/désarmer la cartouche", "Armer/désarmer la cartouche"},
        CasInfobulles{5, false, nullptr, nullptr}));

TEST_F(ObjetsTest, EveryCartIsEmptiedAndTilesOutsideTheWallHidden) {
    NbTranches = 2;
    NbCartouchesParTranche = 6;
    QList<int> etats;
    // Each call is packed into one number, index times ten plus state: cart 3 emptied gives 30,
    // and index -1 with state 0 gives -10.
    CrochetsCartouches().GestionEtatCartouche = [&](int index, int16_t etat) { etats << index * 10 + etat; };
    // Cart 3 is filled beforehand so that its emptying can be seen.
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(3), ColCart::Morceau, QStringLiteral("JIN00001"));
    Frm_Main f;
    f.CreationDesObjets();
    // The hook holds a reference to the local list, so it must be removed before the test ends.
    CrochetsCartouches().GestionEtatCartouche = nullptr;
    QList<int> attendus;
    for (int i = 0; i < 32; ++i)
        attendus << i * 10;
    // After the 32 carts in ascending order, one last call with index -1 is expected.
    attendus << -10;
    EXPECT_EQ(etats, attendus);
    EXPECT_EQ(Cellule(3, ColCart::Morceau), QString());
    for (int i = 0; i < 32; ++i) {
        // Two columns of six show 12 tiles, and these are the consecutive indices 0 to 11.
        EXPECT_EQ(Tuile(i).PictureCartouche.Visible, i < 12) << i;
        // The level controls start hidden on the visible tiles too.
        EXPECT_FALSE(Tuile(i).PictureLevelBtn.Visible);
        EXPECT_FALSE(Tuile(i).PictureLevelFond.Visible);
    }
}

} // namespace
