/*
 * Checks that ExpandCombo widens and lengthens the drop-down list of a combo box without moving
 * the box itself, and that the hourglass cursor can be set and removed. A table of modes and
 * factors is run through one parameterised test, and separate tests cover rounding, the list once
 * opened, and a null combo box. Errors are looked for in the shared incident list, which must stay
 * empty when the call is valid.
 */
#include "foundation/aides_fenetres.h"
#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWidget>

namespace {

struct CasExpandCombo {
    // In the cases below, 0 widens the list, 1 lengthens it and 2 does both.
    int32_t mode;
    // Selects the multiplier for the width. On a box 100 wide, 0 gives 150, 1 gives 175, 2 gives
    // 200, 3 gives 300 and 4 gives 400; the unlisted value 9 leaves 100.
    int32_t facteur;
    int largeurListe; // 0: left as it was
    bool longue;
};

class ExpandComboTest : public TestAvecRacine, public ::testing::WithParamInterface<CasExpandCombo> {};

TEST_P(ExpandComboTest, WidensAndLengthensTheList) {
    const CasExpandCombo& c = GetParam();
    QWidget parent;
    QComboBox combo(&parent);
    for (int i = 0; i < 50; ++i)
        combo.addItem(QStringLiteral("Périphérique de sortie numéro %1").arg(i));
    combo.setGeometry(10, 20, 100, 24);
    // Read before the call, because a mode that skips one step must leave that step's value as it
    // was.
    const int avant = combo.view()->minimumWidth();
    const int visiblesAvant = combo.maxVisibleItems();

    ExpandCombo(&combo, c.mode, c.facteur);

    EXPECT_EQ(combo.view()->minimumWidth(), c.largeurListe ? c.largeurListe : avant);
    EXPECT_EQ(combo.maxVisibleItems(), c.longue ? 30 : visiblesAvant);
    EXPECT_EQ(combo.geometry(), QRect(10, 20, 100, 24)) << "the combo box itself stays where it is";
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, ExpandComboTest,
                         ::testing::Values(CasExpandCombo{0, 2, 200, false}, CasExpandCombo{0, 0, 150, false},
                                           CasExpandCombo{0, 1, 175, false}, CasExpandCombo{0, 3, 300, false},
                                           CasExpandCombo{0, 4, 400, false}, CasExpandCombo{0, 9, 100, false},
                                           CasExpandCombo{1, 2, 0, true}, CasExpandCombo{2, 2, 200, true}));

// Both widths fall exactly on a half and go to the even neighbour: 151.5 up to 152, 178.5 down to
// 178. Plain rounding up would give 179 for the second, and truncation 151 for the first.
TEST_F(TestAvecRacine, ExpandComboRoundsHalvesToEven) {
    QComboBox combo;
    combo.resize(101, 24); // 101 x 1.5 = 151.5
    ExpandCombo(&combo, 0, 0);
    EXPECT_EQ(combo.view()->minimumWidth(), 152);
    combo.resize(102, 24); // 102 x 1.75 = 178.5
    ExpandCombo(&combo, 0, 1);
    EXPECT_EQ(combo.view()->minimumWidth(), 178);
}

TEST_F(TestAvecRacine, TheWidenedListOpensWide) {
    QWidget parent;
    parent.resize(800, 600);
    QComboBox combo(&parent);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.setGeometry(10, 20, 100, 24);
    parent.show();
    ExpandCombo(&combo, 0, 2);
    combo.showPopup();
    // The minimum width set beforehand must hold for the list as shown: 200, though the box is
    // only 100 wide.
    EXPECT_GE(combo.view()->width(), 200);
    combo.hidePopup();
}

TEST_F(TestAvecRacine, ExpandComboWithoutAComboBoxIsReported) {
    TraceProcLog = true;
    LogActif = true;
    ExpandCombo(nullptr, 2, 2);
    // Mode 2 runs both the widening and the lengthening. Each reports the missing box for itself,
    // so the first failure does not stop the second step.
    EXPECT_EQ(ListeIncidents().NbItems(), 2); // both steps
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Err:91 (")));
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Source:Lib_Public:ExpandCombo:10")));
    EXPECT_TRUE(ListeLog().Item(0).endsWith(QStringLiteral("Debug:     Lib_Public:ExpandCombo")));
}

TEST_F(TestAvecRacine, TheHourglassComesAndGoes) {
    QWidget fenetre;
    SablierOn(&fenetre);
    EXPECT_TRUE(fenetre.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(fenetre.cursor().shape(), Qt::WaitCursor);
    SablierOff(&fenetre);
    EXPECT_EQ(fenetre.cursor().shape(), Qt::ArrowCursor);
    SablierOn(nullptr); // nothing to do, nothing reported
    SablierOff(nullptr);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

} // namespace
