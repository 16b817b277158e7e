// The main window's small utilities: the pointer held on a fader while its knob is dragged, the hand
// pointer and tips of a control array, the focus mark, the focus on the source list, the start box
// and the settings window shown or hidden.

#include "accessories/commandes_menu.h"
#include "accessories/frm_start_box.h"
#include "accessories/veille.h"
#include "carts/services_cartouches.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "main_window/frm_main.h"
#include "main_window/installation_accessoires.h"
#include "main_window/installation_entretien.h"
#include "main_window/plateau_factice.h"
#include "main_window/timer_listes.h"
#include "main_window/utilitaires_fenetre.h"
#include "pointeur_factice.h"
#include "settings/setup.h"
#include "song_lists/panneau_listes.h"
#include "state_machine/machine_espion.h"
#include "station/etat_fenetre_principale.h"
#include "support/racine_temporaire.h"
#include "support/taille_mur.h"
#include "wall/appels_interaction.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Each test gets a new fixture object, so the fake pointer's records start empty. It is installed
// after the base set-up and before any test body runs.
class UtilitairesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        souris.Installe();
    }
    // Records what the window code asks of the pointer: the moves in order, the zone it is
    // confined to (no value when it is free) and the number of releases.
    PointeurFactice souris;
};

// The knob's corner plus (8, 4); the track widened by 2 pixels each side, pixels = twips / 15.
TEST_F(UtilitairesTest, TheFaderDragHoldsThePointerOverTheTrackUntilReleased) {
    Frm_Main f;
    f.move(40, 30);
    f.show();
    // The positions below are nested: the knob and the track are placed inside the cart's picture,
    // so its Left and Top count in both expected results.
    TuileCartouche& t = Tuile(9);
    t.PictureCartouche.Left = 3000;
    t.PictureCartouche.Top = 1500;
    t.PictureLevelBtn.Left = 600;
    t.PictureLevelBtn.Top = 300;
    t.PictureLevelFond.Left = 300;
    t.PictureLevelFond.Top = 330;
    t.PictureLevelFond.Width = 1500;
    t.PictureLevelFond.Height = 150;
    // Taken after the move and the show, and from the central widget, because the tiles are laid
    // out from that widget's corner and not from the window frame's.
    const QPoint client = f.centralWidget()->mapToGlobal(QPoint(0, 0));
    FrmMain::GestionCurseur(9);
    // Across, (3000 + 600) / 15 = 240, plus 8 gives 248; down, (1500 + 300) / 15 = 120, plus 4
    // gives 124.
    EXPECT_EQ(souris.deplacements, QList<QPoint>{client + QPoint(248, 124)});
    // The left edge is (3000 + 300) / 15 = 220, less 2; the width is 1500 / 15 = 100, plus 2 on
    // both sides. The height is not widened: the top stays at (1500 + 330) / 15 = 122 and the
    // height at 150 / 15 = 10.
    EXPECT_EQ(souris.zone, QRect(client + QPoint(218, 122), QSize(104, 10)));
    FrmMain::LibereCurseur();
    EXPECT_FALSE(souris.zone.has_value());
    EXPECT_EQ(souris.liberations, 1);
}

// The wall's focus mark and fader knob reach the window's procedures once its utilities are bound.
TEST_F(UtilitairesTest, TheWallsHooksLeadToTheWindowsProcedures) {
    InstalleEntretienFenetre();
    ASSERT_NE(VoisinInstalle<FrmMainMur>(), nullptr);
    Voisin<FrmMainMur>().MettreFocusSurCartouche(4);
    // The mark is read back both through the wall's interface and from the global, which shows
    // that the two share one state.
    EXPECT_EQ(Voisin<FrmMainMur>().CartoucheFocusCourante(), 4);
    EXPECT_EQ(CartoucheFocus, 4);
    ASSERT_NE(VoisinInstalle<FrmMainMur>(), nullptr);
    Voisin<FrmMainMur>().GestionCurseur(4);
    EXPECT_TRUE(souris.zone.has_value());
    Voisin<FrmMainMur>().LibereCurseur();
    EXPECT_FALSE(souris.zone.has_value());
}

// The carts passed to MettreFocusSurCartouche, in order, and the cart that must carry the mark
// afterwards, -1 for none.
struct CasFocus {
    std::vector<int16_t> appels;
    int16_t marquee;
};

class FocusTest : public UtilitairesTest, public ::testing::WithParamInterface<CasFocus> {};

TEST_P(FocusTest, OneCartAtMostCarriesTheRedMark) {
    for (int16_t c : GetParam().appels)
        FrmMain::MettreFocusSurCartouche(c);
    EXPECT_EQ(CartoucheFocus, GetParam().marquee);
    for (int c = 0; c < NbTuiles; ++c) {
        // The colour keeps red in its low byte, so 0x0000FF is red and not blue.
        const uint32_t bord = Tuile(c).ShapeProgressBarre.BorderColor;
        if (c == GetParam().marquee) {
            // A cart that was called but no longer holds the mark must be back to grey. Carts that
            // were never called are not checked, as nothing has set their border here.
            EXPECT_EQ(bord, 0x0000FFu) << c;
        } else if (std::find(GetParam().appels.begin(), GetParam().appels.end(), c) !=
                   GetParam().appels.end()) {
            EXPECT_EQ(bord, 0x808080u) << c;
        }
    }
}

// The focus mark and the list timer run often: their entry goes to the log, never to the monitoring
// window, whatever the monitoring trace says.
TEST_F(UtilitairesTest, TheFocusMarkAndTheListTimerTraceTheirEntryToTheLogOnly) {
    LogActif = true;
    // Both traces are switched on, otherwise an empty monitoring list would prove nothing.
    TraceProcLog = TraceProcEcran = true;
    FrmMain::MettreFocusSurCartouche(3);
    TimerReinitListe_Timer();
    for (const char* nom : {"FrmMain:MettreFocusSurCartouche", "FrmMain:TimerReinitListe_Timer"}) {
        EXPECT_FALSE(ListeLog().Items().filter(QLatin1String(nom)).isEmpty()) << nom;
        EXPECT_TRUE(ListeDebug().Items().filter(QLatin1String(nom)).isEmpty()) << nom;
    }
}

// A second call on the marked cart takes the mark off (5, 5 gives -1), while a call on another
// cart moves it. Only the current mark counts: in 2, 5, 2 the last call finds 5 marked, so 2 is
// marked again and not cleared. Numbers outside the wall, -1 and 32, leave the mark on 31.
INSTANTIATE_TEST_SUITE_P(Cas, FocusTest,
                         ::testing::Values(CasFocus{{5}, 5}, CasFocus{{5, 5}, -1}, CasFocus{{2, 5}, 5},
                                           CasFocus{{2, 5, 2}, 2}, CasFocus{{31, -1, 32}, 31}));

TEST_F(UtilitairesTest, PointersAndTipsGoToOneElementOrToAll) {
    const auto controle = ControlesTuiles(&TuileCartouche::ImagePlayJaune);
    // The last argument is the element's index, or -1 for the whole array; the flag before it says
    // whether the pointer changes along with the tip.
    FrmMain::SettingsPointer(controle, QStringLiteral("Stopper la cartouche"), true, 3);
    EXPECT_EQ(Tuile(3).ImagePlayJaune.MousePointer, 99);
    EXPECT_EQ(Tuile(3).ImagePlayJaune.ToolTipText, QStringLiteral("Stopper la cartouche"));
    EXPECT_EQ(Tuile(4).ImagePlayJaune.MousePointer, 0);
    EXPECT_TRUE(Tuile(4).ImagePlayJaune.ToolTipText.isEmpty());
    FrmMain::SettingsPointer(controle, QStringLiteral("Arrêt"), false, -1);
    EXPECT_EQ(Tuile(4).ImagePlayJaune.MousePointer, 0) << "tip only";
    EXPECT_EQ(Tuile(31).ImagePlayJaune.ToolTipText, QStringLiteral("Arrêt"));
    // A tip-only call leaves alone the pointer that an earlier call gave to this element.
    EXPECT_EQ(Tuile(3).ImagePlayJaune.MousePointer, 99);

    Frm_Main f;
    const QList<QWidget*> labels{f.LabelMenu01[0], f.LabelMenu01[1], f.LabelMenu01[2]};
    // Clears any cursor the label already has, so that the arrow expected below shows that the
    // call for label 2 did not touch label 1.
    f.LabelMenu01[1]->unsetCursor();
    FrmMain::SettingsPointer(labels, QStringLiteral("Outils"), true, 2);
    EXPECT_EQ(f.LabelMenu01[2]->toolTip(), QStringLiteral("Outils"));
    EXPECT_EQ(f.LabelMenu01[2]->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(f.LabelMenu01[1]->toolTip(), QStringLiteral("Outils"));
    EXPECT_EQ(f.LabelMenu01[1]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(UtilitairesTest, TheFocusGoesToTheSourceListOrTheFolderListOnlyAfterTheStartUp) {
    Frm_Main f;
    f.show();
    PanneauDesListes()->ListViewMorceaux[0]->setFocus();
    Listes::SetFocusOnList();
    // The window's own focusWidget() is read because it holds even when the desktop has not made
    // the window active.
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->ListViewMorceaux[0]) << "before the end of the start-up";
    DemarrageTermine = true;
    Listes::SetFocusOnList();
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->ListViewNature);
    PanneauDesListes()->ListViewNature->hide();
    PanneauDesListes()->DirListe->show();
    Listes::SetFocusOnList();
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->DirListe);
    PanneauDesListes()->DirListe->hide();
    // With both lists hidden there is no target left, so the call must leave the focus where it
    // was.
    PanneauDesListes()->ListViewMorceaux[0]->setFocus();
    Listes::SetFocusOnList();
    EXPECT_EQ(f.focusWidget(), PanneauDesListes()->ListViewMorceaux[0]);
}

// A wall of one column of 3 carts: each start from the box starts its entry's cart and selects the next
// entry, from the last back to the first; with the box closed nothing starts.
TEST_F(UtilitairesTest, EachEnterInTheStartBoxStartsTheNextCartAndWraps) {
    DefinitTailleMur(1, 3);
    QList<int> demarres;
    MachineEspion machine;
    machine.Installe();
    // The spy stands in for the state machine and notes the cart of each start request. The list
    // is declared before the spy, so it outlives the callback that refers to it.
    machine.surGris = [&](int16_t c) { demarres << c; };
    FrmStartBox::MnuStartBox_Click();
    ASSERT_TRUE(FrmStartBox::Chargee());
    QComboBox* liste = FrmStartBox::Chargee()->ComboCartouche();
    ASSERT_EQ(liste->count(), 3);
    ASSERT_EQ(liste->currentIndex(), 0);
    // Four starts on three entries: carts 0, 1, 2, then 0 again, which leaves entry 1 selected.
    for (int i = 0; i < 4; ++i)
        FrmMain::StartBox();
    EXPECT_EQ(demarres, QList<int>({0, 1, 2, 0}));
    EXPECT_EQ(liste->currentIndex(), 1);
    // The same menu entry opens the box and closes it.
    FrmStartBox::MnuStartBox_Click();
    ASSERT_FALSE(FrmStartBox::Chargee());
    FrmMain::StartBox();
    EXPECT_EQ(demarres.size(), 4);
}

// The start box of a wall of 3 columns of 5 carts: an entry starts the cart it names (8 by column),
// Enter in the box or in the main window moves on, from the last entry back to the first.
TEST_F(UtilitairesTest, TheStartBoxStartsTheCartOfItsEntry) {
    DefinitTailleMur(3, 5);
    InstalleAccessoiresFenetre();
    QList<int> demarres;
    MachineEspion machine;
    machine.Installe();
    machine.surGris = [&](int16_t c) { demarres << c; };
    CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
    ASSERT_TRUE(FrmStartBox::Chargee());
    QComboBox* liste = FrmStartBox::Chargee()->ComboCartouche();
    // The box lists only the wall's carts, 5 to a column, so entry 5 is the first of the second
    // column. Cart numbers step by 8 from one column to the next, which makes it cart 8.
    liste->setCurrentIndex(5);
    EXPECT_EQ(liste->currentText(), QStringLiteral("  B 1"));
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(liste, &entree);
    EXPECT_EQ(liste->currentIndex(), 6);
    // The last entry, column 2 and row 4, is cart 2 * 8 + 4 = 20. Selecting an entry starts
    // nothing; only the two Enter commands appear in the list of starts.
    liste->setCurrentIndex(14);
    EXPECT_TRUE(StartBoxOuverte);
    FrmMain::StartBox(); // the main window's Enter while the box is open
    EXPECT_EQ(demarres, (QList<int>{8, 20}));
    EXPECT_EQ(liste->currentIndex(), 0);
    CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
    EXPECT_FALSE(FrmStartBox::Chargee());
    RemetVoisins();
}

TEST_F(UtilitairesTest, StandBySendsTheProgramToTheTrayHidingEveryWindow) {
    PlateauFactice plateau;
    QWidget principale, note;
    // The object names are what ListeFrm() gives back below.
    principale.setObjectName(QStringLiteral("Frm_Main"));
    note.setObjectName(QStringLiteral("FrmNote"));
    DefinitFenetrePrincipale(&principale);
    EnregistreFenetre(&note);
    principale.show();
    note.show();
    FrmMain::MiseEnVeilleForcee();
    EXPECT_EQ(plateau.icones, QStringList{"Velmora: Rotalier"});
    EXPECT_TRUE(EnVeille());
    EXPECT_FALSE(principale.isVisible());
    EXPECT_FALSE(note.isVisible());
    EXPECT_EQ(ListeFrm(), (QStringList{"FrmNote", "Frm_Main"}));
    AfficherFeuille();
    EXPECT_TRUE(principale.isVisible());
    EXPECT_TRUE(note.isVisible());
    // The main window here is a local widget, so its registration is withdrawn before it is
    // destroyed.
    DefinitFenetrePrincipale(nullptr);
}

// Without a tray on the desktop (offscreen) the windows are minimised, never hidden for good.
TEST_F(UtilitairesTest, WithoutATrayTheStandByMinimisesTheWindowsAndTheReturnRestoresThem) {
    // The second window is never shown: the stand-by must not minimise it, nor the return bring it
    // up.
    QWidget a, b;
    EnregistreFenetre(&a);
    EnregistreFenetre(&b);
    a.show();
    MiseEnVeille(true, QStringLiteral("Velmora: Rotalier"));
    EXPECT_TRUE(EnVeille());
    EXPECT_TRUE(a.isMinimized());
    EXPECT_FALSE(b.isVisible()) << "a hidden window stays hidden";
    AfficherFeuille();
    EXPECT_FALSE(EnVeille());
    EXPECT_FALSE(a.isMinimized());
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
}

TEST_F(UtilitairesTest, TheSettingsWindowIsShownOrHiddenAndTheMainWindowKeptOnTopAsAsked) {
    Frm_Main f;
    f.show();
    QWidget reglages;
    ::Setup().Fenetre = &reglages;
    ControleListe& comportement = ::Setup().ListeComportement;
    // The option ticked below is item 8, so the list is filled until that index exists; items
    // already there are kept.
    while (comportement.NbItems() < 14)
        comportement.AjouteItem(QStringLiteral("option"));
    f.SwapAffichageFrmSetup();
    EXPECT_TRUE(reglages.isVisible());
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Item 8 asks for the main window to stay on top. The flag follows the settings window: set
    // when that is hidden, taken off while it is shown so that it is not covered.
    comportement.DefinitSelectionne(8, true);
    f.SwapAffichageFrmSetup();
    EXPECT_FALSE(reglages.isVisible());
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the main window above again";
    f.SwapAffichageFrmSetup();
    EXPECT_TRUE(reglages.isVisible());
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the settings above it";
    ApplicationEnFermeture = true;
    f.SwapAffichageFrmSetup();
    EXPECT_TRUE(reglages.isVisible()) << "nothing while closing";
    ::Setup().Fenetre = nullptr;
}

} // namespace
