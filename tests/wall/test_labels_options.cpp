// The option labels on the demo station: each click switches its option and stores the cart in the
// shown bank; Hook is refused on an armed cart; the Solo default; the cue editor's label; start-up.

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "mur_demo.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"

using namespace Mur;
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/labels_options.h"
#include "wall/tuile_cartouche.h"

namespace {

// Calls the option labels' click handlers directly on an installed wall and compares up to three
// places that must agree: the option's cell, the label's colour and the option string stored in
// the bank. Cart 0 is loaded in SetUp because a click on an empty cart removes its entry instead
// of storing it. Clicks that go elsewhere are followed through the state machine double or the cue
// editor's globals.
class Labels : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        InstalleMur();
        InitCartouches();
        code = StationDemo::CodeMorceau(1, 1);
        EcritLabelCartoucheCode(0, code);
        ASSERT_EQ(Cellule(0, ColCart::Etat), "1");
    }
    // The stored option string of cart 0 (A1 of bank 0).
    QString Options() {
        for (const QString& e : Banque())
            if (e.startsWith("CTAAA")) return e.section(u'|', 1);
        return "<none>";
    }
    QString code;
};

TEST_F(Labels, StartUpLeavesSoloOnAndTheOtherOptionsOff) {
    // The first tile, one in the middle and the last of 32; tile 0 also shows that loading a song
    // leaves these defaults alone.
    for (int i : {0, 13, 31}) {
        const TuileCartouche& t = Tuile(i);
        EXPECT_EQ(t.LabelIdCartouche.ForeColor, Id);
        EXPECT_EQ(t.LabelSoloCartouche.ForeColor, On);
        EXPECT_EQ(Cellule(i, ColCart::Solo), "1");
        for (const ControleTuile* l :
             {&t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche,
              &t.LabelIntroCartouche, &t.LabelLoopCartouche, &t.LabelHookCartouche, &t.LabelLinkCartouche})
            EXPECT_EQ(l->ForeColor, Off) << i << " " << l->Caption.toStdString();
    }
}

TEST_F(Labels, AClickSwitchesTheOptionAndStoresTheCart) {
    using Clic = void (*)(int16_t);
    const struct {
        Clic clic;
        int colonne;
        int position; // in the stored options, from 0
    } cas[] = {{LabelEjectCartouche_Click, ColCart::Eject, 0},
               {LabelHookCartouche_Click, ColCart::Hook, 3},
               {LabelLinkCartouche_Click, ColCart::Link, 4},
               {LabelIntroCartouche_Click, ColCart::Intro, 30}};
    for (const auto& c : cas) {
        c.clic(0);
        EXPECT_EQ(Cellule(0, c.colonne), "1") << c.colonne;
        EXPECT_EQ(Options().mid(c.position, 1), "1") << Options().toStdString();
        // The second click brings each option back to off, so no case leaves its mark on the next
        // one.
        c.clic(0);
        EXPECT_EQ(Options().mid(c.position, 1), "0") << Options().toStdString();
    }
}

TEST_F(Labels, HookOnAnArmedCartIsRefusedAndNothingChanges) {
    Cellule(0, ColCart::Etat, "2");
    // State "2" is an armed cart. The string is taken before the click so that the comparison
    // below covers every stored option, not only Hook.
    const QString avant = Options();
    LabelHookCartouche_Click(0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "La cartouche est déjà armée. Désarmez-la pour gérer le Hook");
    // The mask 0xF0 keeps the icon part of the message style and drops the buttons.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xF0, BoutonsMsg::Information);
    EXPECT_EQ(Cellule(0, ColCart::Hook), "");
    EXPECT_EQ(Tuile(0).LabelHookCartouche.ForeColor, Off);
    EXPECT_EQ(Options(), avant);
}

TEST_F(Labels, AnotherOptionBringsSoloBackToTheStationDefault) {
    LabelSoloCartouche_Click(0);
    EXPECT_EQ(Options().mid(2, 1), "0") << "the Solo click keeps what it set";
    // Solo sits at position 2. The Eject click stores the whole cart, and with it Solo returns to
    // the station default, undoing the 0 just set.
    LabelEjectCartouche_Click(0);
    EXPECT_EQ(Options().mid(2, 1), "1");
    EXPECT_EQ(Cellule(0, ColCart::Solo), "1");
    EXPECT_EQ(Tuile(0).LabelSoloCartouche.ForeColor, On);
    ::Setup().ListeComportement.DefinitSelectionne(12, true);
    // With item 12 of the behaviour list selected the default becomes off, so the same kind of
    // click now stores "0".
    LabelEjectCartouche_Click(0);
    EXPECT_EQ(Options().mid(2, 1), "0");
    EXPECT_EQ(Tuile(0).LabelSoloCartouche.ForeColor, Off);
}

TEST_F(Labels, AClickOnAnEmptyCartRemovesItsPositionFromTheBank) {
    // Puts an entry in the bank for cart 1, which holds no song. The click still switches Link on
    // the tile, but storing an empty cart deletes the entry.
    AjouteEntree("CTABA", code, "1");
    LabelLinkCartouche_Click(1);
    EXPECT_EQ(Cellule(1, ColCart::Link), "1");
    for (const QString& e : Banque())
        EXPECT_FALSE(e.startsWith("CTABA")) << e.toStdString();
}

TEST_F(Labels, LoopGoesToTheStateMachine) {
    QList<int> loops;
    machine.surLoop = [&](int16_t i) { loops << i; };
    LabelLoopCartouche_Click(4);
    EXPECT_EQ(loops, QList<int>({4}));
}

TEST_F(Labels, EditOpensMovesAndClosesTheEditor) {
    LabelStartCartouche_Click(0);
    EXPECT_TRUE(FrmStartOuvert);
    EXPECT_EQ(FrmStart.LabelCodeMorceau, code);
    LabelStartCartouche_Click(5);
    // The filter also matches "decharge", so the order is visible: moving to cart 5 closes the
    // editor on cart 0 before opening it again.
    EXPECT_EQ(appels.filter("charge").join(','), "charge,decharge,charge");
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Tuile(i).LabelStartCartouche.ForeColor, i == 5 ? On : Off) << i;
    EXPECT_EQ(FrmStart.LabelNocartouche, "5");
    LabelStartCartouche_Click(5);
    EXPECT_FALSE(FrmStartOuvert);
    // Closing the editor with nothing edited must not write a fade to the cart.
    EXPECT_EQ(Cellule(5, ColCart::Fade), "");
    EXPECT_EQ(Tuile(5).LabelStartCartouche.ForeColor, Off);
}

} // namespace
