// The mouse on the wall view: which button on which control ejects, opens the cart menu, moves the
// focus mark or clicks a play image; the whole-wall arm and disarm walks over recording doubles.

#include "audio/tables_players.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "evenements_test.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "mur_demo.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"
#include "wall/evenements_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/niveaux_cartouches.h"
#include "wall/souris_mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/voisins_mur.h"

#include <QApplication>
#include <QMenu>

using namespace evenements_test;

namespace {

// Every test works through one log: the recording doubles append a line to appels for each call
// that gets through, mouse events are sent to vue at a control's centre, and the test compares the
// whole log. Because the comparison is on the full text, a call too many, a missing one or a wrong
// order all fail. The focus and face lines are not written by this SetUp; they arrive in the same
// log from the base fixture.
class SourisMur : public MurSansBase {
protected:
    void SetUp() override {
        MurSansBase::SetUp();
        PoseTuiles();
        // The pressed control is remembered outside the view, so a press left without its release
        // by an earlier test would otherwise pair with this test's first release.
        Mur::OubliePression();
        machine.surEjecter = [this](int16_t i) { appels << QStringLiteral("eject %1").arg(i); };
        CrochetsMur().AfficherMenu04 = [this](int16_t i) { appels << QStringLiteral("menu %1").arg(i); };
        // ToucheCtrl is read at the moment of the call, so the log shows what the state machine
        // would see then, not the modifier the test sent.
        machine.surGris = [this](int16_t i) {
            appels << QStringLiteral("gris %1 ctrl %2").arg(i).arg(ToucheCtrl);
        };
        machine.surJaune = [this](int16_t i) { appels << QStringLiteral("jaune %1").arg(i); };
    }
    void TearDown() override {
        // These hooks outlive the fixture and their lambdas capture this, or a test's local
        // variable; left bound, they would point at destroyed objects.
        CrochetsMur().AfficherMenu04 = nullptr;
        CrochetsMur().AfficherMenuIncidents = nullptr;
        // topLevelWidgets returns a list by value, so deleting while walking it is possible. A
        // menu left here could be picked up by the next test that searches the top-level widgets
        // for its QMenu.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w)) delete w;
        MurSansBase::TearDown();
    }
    // The leading :: is needed: inside a fixture, plain Setup would find the member that
    // GoogleTest declares to catch a misspelt SetUp.
    static void FocusCentral(bool coche) { ::Setup().CheckComportement[2].DefinitValeur(coche ? 1 : 0); }
    // Object names of the visible menus only; a menu that exists but is closed does not count as
    // open.
    static QStringList MenusOuverts() {
        QStringList noms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) noms << w->objectName();
        return noms;
    }
    VueMur vue;
};

// One row is one click on cart 9. nom becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct CasBouton {
    const char* nom;
    Membre controle;
    Qt::MouseButton bouton;
    bool focusCentral;
    int16_t dragModeArtiste; // the artist label's drag mode (1 in the loaded state)
    const char* attendu;     // "" when nothing may happen
};

// GoogleTest builds a new fixture for each row, so a row sees no effect of the one before it.
class Boutons : public SourisMur, public ::testing::WithParamInterface<CasBouton> {};

TEST_P(Boutons, EachButtonOnEachControlDoesWhatTheTableSays) {
    const CasBouton& c = GetParam();
    FocusCentral(c.focusCentral);
    // Set after SetUp has laid out the tiles, so the row's value replaces the one of the loaded
    // state.
    Tuile(9).LabelCartoucheArtiste.DragMode = c.dragModeArtiste;
    Clic(vue, Centre(9, c.controle), c.bouton);
    // An empty log joins to "", which is how a row states that nothing may happen; two calls would
    // give "a | b" and fail too.
    EXPECT_EQ(appels.join(" | "), QString::fromUtf8(c.attendu));
}

constexpr auto G = Qt::LeftButton, D = Qt::RightButton, M = Qt::MiddleButton;
// Rows that differ in one field isolate one condition: WaveMiddle and WaveMiddleOff differ only in
// the focus option, "focus 9" against nothing. ArtistLeftDragSource and ArtistLeftArmed differ
// only in the drag mode and both give "focus 9", so a left click on the artist moves the focus in
// either mode. The right-click menu rows run with the option off, so the menu does not need it.
INSTANTIATE_TEST_SUITE_P(
    Tableau, Boutons,
    ::testing::Values(
        CasBouton{"IdLeft", &TuileCartouche::LabelIdCartouche, G, true, 1, "eject 9"},
        CasBouton{"IdRight", &TuileCartouche::LabelIdCartouche, D, true, 1, ""},
        CasBouton{"IdMiddle", &TuileCartouche::LabelIdCartouche, M, true, 1, ""},
        CasBouton{"WaveRight", &TuileCartouche::PictureBMPCartouche, D, false, 1, "menu 9"},
        CasBouton{"WaveMiddle", &TuileCartouche::PictureBMPCartouche, M, true, 1, "focus 9"},
        CasBouton{"WaveMiddleOff", &TuileCartouche::PictureBMPCartouche, M, false, 1, ""},
        CasBouton{"WaveLeft", &TuileCartouche::PictureBMPCartouche, G, true, 1, ""},
        CasBouton{"TitleRight", &TuileCartouche::LabelCartoucheTitre, D, false, 1, "menu 9"},
        CasBouton{"TitleMiddle", &TuileCartouche::LabelCartoucheTitre, M, true, 1, "focus 9"},
        CasBouton{"TitleLeft", &TuileCartouche::LabelCartoucheTitre, G, true, 1, ""},
        CasBouton{"ArtistRight", &TuileCartouche::LabelCartoucheArtiste, D, false, 1, "menu 9"},
        CasBouton{"ArtistLeftDragSource", &TuileCartouche::LabelCartoucheArtiste, G, true, 1, "focus 9"},
        CasBouton{"ArtistLeftArmed", &TuileCartouche::LabelCartoucheArtiste, G, true, 0, "focus 9"},
        CasBouton{"ArtistMiddle", &TuileCartouche::LabelCartoucheArtiste, M, true, 0, "focus 9"},
        CasBouton{"ArtistLeftOff", &TuileCartouche::LabelCartoucheArtiste, G, false, 1, ""},
        CasBouton{"PlayIdle", &TuileCartouche::ImagePlayGris, G, false, 1, "gris 9 ctrl 0"},
        CasBouton{"PlayIdleRight", &TuileCartouche::ImagePlayGris, D, false, 1, ""},
        CasBouton{"ArmedNumber", &TuileCartouche::LabelNoCartoucheArmee, G, false, 1, "gris 9 ctrl 0"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(SourisMur, WhileTheWindowClosesPictureTitleAndArtistDoNothing) {
    // With the option on, a middle click would normally move the focus, so the silence below comes
    // from the closing flag.
    FocusCentral(true);
    ApplicationEnFermeture = true;
    for (Membre c : {&TuileCartouche::PictureBMPCartouche, &TuileCartouche::LabelCartoucheTitre,
                     &TuileCartouche::LabelCartoucheArtiste})
        for (Qt::MouseButton b : {G, D, M})
            Clic(vue, Centre(1, c), b);
    EXPECT_TRUE(appels.isEmpty()) << appels.join(" | ").toStdString();
    // Also shows that clicks still reach the wall, without which the empty log above would prove
    // nothing.
    Clic(vue, Centre(1, &TuileCartouche::LabelIdCartouche));
    EXPECT_EQ(appels, QStringList{"eject 1"}) << "the id label does not look at the flag";
}

// The image and the armed number share one entry of the state machine. The last click, without the
// modifier, checks that the Ctrl state does not stick: 1, 1, then 0.
TEST_F(SourisMur, CtrlClicksReachTheStateMachineWithCtrlHeld) {
    Clic(vue, Centre(2, &TuileCartouche::ImagePlayGris), G, Qt::ControlModifier);
    Clic(vue, Centre(2, &TuileCartouche::LabelNoCartoucheArmee), G, Qt::ControlModifier);
    Clic(vue, Centre(2, &TuileCartouche::ImagePlayGris));
    EXPECT_EQ(appels, (QStringList{"gris 2 ctrl 1", "gris 2 ctrl 1", "gris 2 ctrl 0"}));
}

TEST_F(SourisMur, TheLitPlayImageStopsThroughItsOwnEntry) {
    // The two play images are swapped by visibility, and a click only lands on the visible one.
    Tuile(8).ImagePlayGris.Visible = false;
    Tuile(8).ImagePlayJaune.Visible = true;
    Clic(vue, Centre(8, &TuileCartouche::ImagePlayJaune));
    EXPECT_EQ(appels, QStringList{"jaune 8"});
}

TEST_F(SourisMur, AClickIsAPressAndAReleaseOnTheSameControl) {
    // Two broken pairs: the same control on another cart, then another control on the same cart.
    // Neither makes a click.
    Souris(vue, QEvent::MouseButtonPress, Centre(0, &TuileCartouche::ImagePlayGris), G);
    Souris(vue, QEvent::MouseButtonRelease, Centre(1, &TuileCartouche::ImagePlayGris), G);
    Souris(vue, QEvent::MouseButtonPress, Centre(0, &TuileCartouche::ImagePlayGris), G);
    Souris(vue, QEvent::MouseButtonRelease, Centre(0, &TuileCartouche::LabelCartoucheChrono), G);
    EXPECT_TRUE(appels.isEmpty()) << appels.join(" | ").toStdString();
    // A double click is one click: the second press never stops the cart the first one started.
    Clic(vue, Centre(0, &TuileCartouche::ImagePlayGris));
    // Qt sends a double click as press, release, double-click event, release. Clic gave the first
    // two, and these lines give the rest.
    Souris(vue, QEvent::MouseButtonDblClick, Centre(0, &TuileCartouche::ImagePlayGris), G);
    Souris(vue, QEvent::MouseButtonRelease, Centre(0, &TuileCartouche::ImagePlayGris), G);
    EXPECT_EQ(appels, QStringList{"gris 0 ctrl 0"});
}

TEST_F(SourisMur, HiddenAndDisabledControlsLetTheClickThrough) {
    // An empty cart's id label is disabled; its hidden play image is not there to be clicked.
    Tuile(10).LabelIdCartouche.Enabled = false;
    Tuile(10).ImagePlayGris.Visible = false;
    Clic(vue, Centre(10, &TuileCartouche::LabelIdCartouche));
    Clic(vue, Centre(10, &TuileCartouche::ImagePlayGris));
    EXPECT_TRUE(appels.isEmpty()) << appels.join(" | ").toStdString();
    // Outside every tile, and on a hidden tile.
    Clic(vue, QPointF(2, 2));
    // Only the tile's outer picture is hidden; the label inside keeps its own flags, yet must not
    // be reachable.
    Tuile(1).PictureCartouche.Visible = false;
    Clic(vue, Centre(1, &TuileCartouche::LabelIdCartouche));
    EXPECT_TRUE(appels.isEmpty());
    // An index of -1 is the answer for a point that no tile covers.
    EXPECT_EQ(Mur::ToucheMur({0, 0}).index, -1);
}

TEST_F(SourisMur, OptionLabelsTakeTheirClicks) {
    ::Setup().CheckComportement[1].DefinitValeur(1);
    // Starting from Off means that the On checked below can only come from the click, which must
    // change the cell and the colour together.
    Tuile(2).LabelEjectCartouche.ForeColor = Off;
    Clic(vue, Centre(2, &TuileCartouche::LabelEjectCartouche));
    EXPECT_EQ(Cellule(2, ColCart::Eject), "1");
    EXPECT_EQ(Tuile(2).LabelEjectCartouche.ForeColor, On);
}

TEST_F(SourisMur, TheLevelKnobFollowsTheMouseAndCtrlClickResetsIt) {
    TuileCartouche& t = Tuile(1);
    // Hidden controls let clicks through, so the knob must be shown before it can be grabbed.
    t.PictureLevelFond.Visible = t.PictureLevelBtn.Visible = true;
    Cellule(1, ColCart::LevelRef, "-6");
    // Taken before the drag and kept: the moves below are offsets from this press point, not from
    // the knob's new place.
    const QPointF bouton = Centre(1, &TuileCartouche::PictureLevelBtn);
    Souris(vue, QEvent::MouseButtonPress, bouton, G);
    EXPECT_TRUE(PvBLevelDrag);
    // 40 pixels to the right: the knob goes 600 twips on, wherever the pointer is over.
    Souris(vue, QEvent::MouseMove, bouton + QPointF(40, 0), G);
    // At 15 twips a pixel, 40 pixels make 600, so the knob went from 1500 to 2100.
    EXPECT_EQ(t.PictureLevelBtn.Left, 2100);
    Souris(vue, QEvent::MouseButtonRelease, bouton + QPointF(40, 0), G);
    EXPECT_FALSE(PvBLevelDrag);
    // A drag still active would take the knob to 1500 + 80 x 15 = 2700.
    Souris(vue, QEvent::MouseMove, bouton + QPointF(80, 0), Qt::NoButton);
    EXPECT_EQ(t.PictureLevelBtn.Left, 2100) << "no drag after the release";
    // Centre is computed again because the knob now sits at 2100. The Ctrl click copies the
    // reference level into the level and must not leave a drag running.
    Clic(vue, Centre(1, &TuileCartouche::PictureLevelBtn), G, Qt::ControlModifier);
    EXPECT_EQ(Cellule(1, ColCart::Level), "-6");
    EXPECT_FALSE(PvBLevelDrag);
}

TEST_F(SourisMur, TheIncidentMenuEmptiesTheListAfterAYes) {
    ListeIncidents().Ajoute("incident 1");
    Mur::ListeIncidents_MouseDown(Mur::Bouton::Gauche, {10, 10});
    EXPECT_TRUE(MenusOuverts().isEmpty());
    Mur::ListeIncidents_MouseDown(Mur::Bouton::Droit, {10, 10});
    ASSERT_EQ(MenusOuverts(), QStringList{"MnU07"});
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w)) menu = m;
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Vider la liste des incidents");
    // Answers are used in order: the first trigger gets Non and keeps the incident, the second
    // gets Oui and empties the list.
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Oui};
    menu->actions().first()->trigger();
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
    menu->actions().first()->trigger();
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_EQ(Dialogues_().questions.first().texte, "Voulez-vous purger la liste des incidents ?");
    // The main window's own menu when it has bound one.
    QPoint vu;
    // A bound hook takes the place of the built-in menu and receives the click's point unchanged.
    CrochetsMur().AfficherMenuIncidents = [&](const QPoint& p) { vu = p; };
    Mur::ListeIncidents_MouseDown(Mur::Bouton::Droit, {30, 40});
    EXPECT_EQ(vu, QPoint(30, 40));
}

// ---- Arm all, disarm all -------------------------------------------------------------------------

class ToutLeMur : public SourisMur {
protected:
    // The doubles log ArmementGlobalEnCours as it stands during each call, and the tests read it
    // again after the walk: it must be 1 inside and false at the end, even when a cart fails.
    void SetUp() override {
        SourisMur::SetUp();
        machine.surArmer = [this](int16_t ligne, int16_t i, int16_t flux, bool look) {
            appels << QStringLiteral("armer %1 %2 %3 %4 global %5")
                          .arg(ligne)
                          .arg(i)
                          .arg(flux)
                          .arg(look)
                          .arg(ArmementGlobalEnCours);
            return int16_t(-1);
        };
        machine.surOff = [this](int16_t i, int16_t pipe, int16_t flux, int32_t fondu, bool seul,
                                const QString& qui) {
            appels << QStringLiteral("off %1 %2 %3 %4 %5 %6 global %7")
                          .arg(i)
                          .arg(pipe)
                          .arg(flux)
                          .arg(fondu)
                          .arg(seul)
                          .arg(qui)
                          .arg(ArmementGlobalEnCours);
            // Plays the state machine's part: a cart taken off goes from armed (2) back to loaded
            // (1). With rearme set it stays at 2, as if armed again at once.
            if (!rearme) Cellule(i, ColCart::Etat, "1");
        };
        machine.surListe = [this](int16_t pipe, int16_t i, bool ajouter) {
            appels << QStringLiteral("liste %1 %2 %3").arg(pipe).arg(i).arg(ajouter);
        };
        CrochetsCartouches().GestionBtn = nullptr;
    }
    // Writes code and state together so that they agree: state 0 clears the code, which makes the
    // cart empty. The % 10 keeps the code at eight characters, so cart 9 gets 00000009.
    void Etat(int i, int etat) {
        Cellule(i, ColCart::Morceau, etat == 0 ? QString() : QStringLiteral("0000000%1").arg(i % 10));
        Cellule(i, ColCart::Etat, QString::number(etat));
    }
    bool rearme = false;
};

// The first number logged is the table row, one more than the cart's index: cart 3 gives "armer 4
// 3". States 1 and 4 are armed; 2 and 3 are left alone.
TEST_F(ToutLeMur, ArmAllArmsOnlyLoadedAndPlayedCarts) {
    // 0 loaded, 1 armed, 2 on air, 3 played, 4 empty, 9 loaded; a code of blanks is empty too.
    for (auto [i, etat] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {9, 1}})
        Etat(i, etat);
    Cellule(5, ColCart::Morceau, "   ");
    Mur::ToutArmer();
    EXPECT_EQ(appels, (QStringList{"armer 1 0 -1 1 global 1", "armer 4 3 -1 1 global 1",
                                   "armer 10 9 -1 1 global 1"}));
    EXPECT_FALSE(ArmementGlobalEnCours);
}

TEST_F(ToutLeMur, ArmAllGoesOnPastACartThatFails) {
    Etat(0, 1);
    Etat(1, 1);
    // The error must be caught for each cart inside the walk; caught around the whole loop, cart 1
    // would never be reached.
    machine.surArmer = [this](int16_t, int16_t i, int16_t, bool) -> int16_t {
        appels << QStringLiteral("armer %1").arg(i);
        if (i == 0) throw ErreurVB(5);
        return -1;
    };
    Mur::ToutArmer();
    EXPECT_EQ(appels, (QStringList{"armer 0", "armer 1"}));
    EXPECT_FALSE(ArmementGlobalEnCours);
}

// For each armed cart the order is fixed: off, then the face redrawn, then removal from its pipe's
// list (the final 0 means not adding). Carts 1 and 8 log pipes 0 and 1, so each leaves its own
// list.
TEST_F(ToutLeMur, DisarmAllTakesOnlyArmedCartsOff) {
    for (auto [i, etat] : {std::pair{0, 1}, {1, 2}, {2, 3}, {8, 2}, {9, 4}})
        Etat(i, etat);
    Mur::ToutDesarmer();
    EXPECT_EQ(appels,
              (QStringList{"off 1 0 -1 0 0 FrmMain:ToutDesarmer global 1", "face 1 1", "liste 0 1 0",
                           "off 8 1 -1 0 0 FrmMain:ToutDesarmer global 1", "face 8 1", "liste 1 8 0"}));
    EXPECT_FALSE(ArmementGlobalEnCours);
}

TEST_F(ToutLeMur, NothingToDoCallsNothing) {
    Mur::ToutDesarmer();
    Mur::ToutArmer();
    // Set only after ToutArmer has run, since a loaded cart would be armed by it. Loaded and
    // on-air carts must both be ignored by the disarm walk.
    Etat(0, 1);
    Etat(1, 3);
    Mur::ToutDesarmer();
    EXPECT_TRUE(appels.isEmpty()) << appels.join(" | ").toStdString();
}

TEST_F(ToutLeMur, ACartArmedAgainByTheStateMachineKeepsItsQueuePlace) {
    Etat(3, 2);
    // The state is still 2 after the off call, so the walk must read it again and skip the face
    // and list steps that follow for a disarmed cart.
    rearme = true;
    Mur::ToutDesarmer();
    EXPECT_EQ(appels, QStringList{"off 3 0 -1 0 0 FrmMain:ToutDesarmer global 1"});
}

} // namespace
