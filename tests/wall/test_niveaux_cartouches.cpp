// The level faders: the scale both ways, the level mailbox on each back-end, the drag of an armed
// cart and the Ctrl+click back to the reference level.

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "mur_demo.h"
#include "settings/setup.h"
#include "state_machine/drapeaux_machine.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"
#include "wall/etat_mur.h"
#include "wall/installation_mur.h"
#include "wall/niveaux_cartouches.h"
#include "wall/tuile_cartouche.h"

using namespace Mur;

namespace {

// The hooks record what would be sent to the audio side in appels and answer from the fields
// below, so a test can switch back-end or make a call fail halfway through.
class Niveaux : public MurSansBase {
protected:
    void SetUp() override {
        MurSansBase::SetUp();
        LogActif = true;
        ::Setup().SliderAnalogLevelOut[0].DefinitValeur(0);
        // A track of 780 twips for 78 dB makes one dB exactly 10 twips, which keeps the expected
        // positions easy to work out: 0 dB is 100 + 60 x 10 = 700.
        Tuile(0).PictureLevelFond = ControleTuile(100, 0, 780, 100);
        Tuile(0).PictureLevelBtn = ControleTuile(700, 0, 60, 100);
        CrochetsCartouches().TypeSortiePipeAudio = [this](int) { return type; };
        CrochetsMur().VolumeFluxLecteur = [this](int pipe, int stream, float niveau) {
            appels << QStringLiteral("volume %1 %2 %3").arg(pipe).arg(stream).arg(QString::number(niveau));
            return resultatLecteur;
        };
        CrochetsMur().NiveauNumeriqueFluxCarte = [this](int pipe, int stream, float niveau) {
            appels << QStringLiteral("carte %1 %2 %3").arg(pipe).arg(stream).arg(QString::number(niveau));
            return true;
        };
        CrochetsMur().CarteSansNiveauNumerique = [this](int) { return lcm; };
        // The Level cell is read when the hook runs, so the record shows whether the level was
        // already stored by then.
        machine.surJaune = [this](int16_t i) {
            appels << QStringLiteral("jaune %1 %2").arg(i).arg(Cellule(i, ColCart::Level));
        };
    }
    // 1 sends levels to the player's volume call, 2 to the card's digital level.
    int type = 1;
    // Zero means success for the player call; any test value other than zero stands for a failure.
    int32_t resultatLecteur = 0;
    bool lcm = false;
};

TEST_F(Niveaux, TheScaleBothWays) {
    const struct {
        float niveau;
        int32_t left;
    } cas[] = {{-60, 100}, {0, 700}, {18, 880}, {-70, 100}, {30, 880}, {-21, 490}};
    for (const auto& c : cas)
        EXPECT_EQ(LeveldB2Pos(0, c.niveau), c.left) << c.niveau;
    // The two conversions use different origins. LevelPos2dB takes a distance from the track's
    // start, LeveldB2Pos returns a position that includes the track's left: -21 dB is 390 for the
    // one and 490 for the other.
    EXPECT_EQ(LevelPos2dB(0, 390), -21);
    EXPECT_EQ(LevelPos2dB(0, 0), -60);
    EXPECT_EQ(LevelPos2dB(0, 780), 18);
    EXPECT_FLOAT_EQ(LevelPos2dB(0, 535), -6.5f);
}

TEST_F(Niveaux, TheTextOfALevel) {
    EXPECT_EQ(TexteNiveau(-6.5), "-6.5");
    EXPECT_EQ(TexteNiveau(0), "0");
    EXPECT_EQ(TexteNiveau(12.25), "12.25");
    // A value that rounds to zero must not come out as "-0".
    EXPECT_EQ(TexteNiveau(-0.001), "0");
}

TEST_F(Niveaux, ACartWithoutStreamStoresTheLevelWithoutAnyPlayer) {
    EcritLabelCartoucheLevel(0, "-3,5");
    EXPECT_EQ(Cellule(0, ColCart::Level), "-3.5");
    EXPECT_EQ(LabelCartoucheLevel(0).Tag, -3.5) << "a decimal comma reads back whole";
    EXPECT_EQ(Tuile(0).PictureLevelBtn.ToolTipText, "-3.5 dB");
    EXPECT_TRUE(appels.isEmpty());
}

TEST_F(Niveaux, TheBackEndsOfAStream) {
    ::Setup().SliderAnalogLevelOut[0].DefinitValeur(-2);
    Cellule(0, ColCart::Stream, "3");
    EcritLabelCartoucheLevel(0, "-4");
    // The output's analogue setting is added to what is sent, -4 + -2 = -6, but the cell keeps the
    // level as asked for.
    EXPECT_EQ(appels, QStringList({"volume 0 3 -6"}));
    resultatLecteur = 1;
    EcritLabelCartoucheLevel(0, "-8");
    EXPECT_EQ(Cellule(0, ColCart::Level), "-4") << "a failed call keeps the stored level";
    type = 2;
    appels.clear();
    EcritLabelCartoucheLevel(0, "20");
    // The card's level is capped at 18.1 and takes no analogue offset: 20 - 2 would have been 18
    // and passed under the cap. The capped value is also the one stored.
    EXPECT_EQ(appels, QStringList({"carte 0 3 18.1"}));
    EXPECT_EQ(Cellule(0, ColCart::Level), "18.1");
    EXPECT_EQ(TextesLog().filter("Err: Digital Level out of range. Change from 20 to 18.1").size(), 1);
    // A card without digital level gets no call, and the cell keeps its former value.
    lcm = true;
    appels.clear();
    EcritLabelCartoucheLevel(0, "-1");
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(Cellule(0, ColCart::Level), "18.1");
}

// The cue points loaded into a cart's row bring its level: the knob moves and the level mailbox takes
// it, which sends it to the cart's stream.
TEST_F(Niveaux, TheLevelOfTheLoadedCuePointsGoesThroughTheMailbox) {
    InstalleMur();
    Cellule(0, ColCart::Stream, "3");
    Voisin<MurCartouches>().AfficheNiveauCartouche(0, -4.5f, QStringLiteral("-4.5"));
    EXPECT_EQ(Tuile(0).PictureLevelBtn.Left, float(LeveldB2Pos(0, -4.5f)));
    EXPECT_EQ(LabelCartoucheLevel(0).Caption, "-4.5");
    EXPECT_EQ(appels, QStringList({"volume 0 3 -4.5"}));
    EXPECT_EQ(Cellule(0, ColCart::Level), "-4.5");
    EXPECT_EQ(Tuile(0).PictureLevelBtn.ToolTipText, "-4.5 dB");
}

// Levels are compared as numbers, so "-2.0" equals the stored "-2" and only the first write
// reaches the player. Writing "*" sends nothing by itself.
TEST_F(Niveaux, AnUnchangedLevelIsNotSentAgainUnlessForced) {
    Cellule(0, ColCart::Stream, "1");
    EcritLabelCartoucheLevel(0, "-2");
    EcritLabelCartoucheLevel(0, "*");
    EcritLabelCartoucheLevel(0, "-2.0");
    EXPECT_EQ(appels.size(), 1);
    EXPECT_EQ(TextesLog().filter("Level <<no change>> to -2.0").size(), 1);
    EcritLabelCartoucheLevel(0, "*");
    // The flag makes the same level go out a second time.
    PvBForceLevelChange = true;
    EcritLabelCartoucheLevel(0, "-2");
    EXPECT_EQ(appels.size(), 2);
}

TEST_F(Niveaux, DraggingAnArmedCartChangesOnlyItsColumnUntilTheRelease) {
    Cellule(0, ColCart::Etat, "2");
    Cellule(0, ColCart::Stream, "1");
    PictureLevelBtn_MouseDown(0, 2, 0);
    EXPECT_FALSE(PvBLevelDrag) << "a right press does nothing";
    PictureLevelBtn_MouseDown(0, 1, 0);
    // The pointer is far left of the track. The knob is held at 100, the track's left, which reads
    // as -60 dB; the cell follows at once while no call is made.
    PictureLevelBtn_MouseMove(0, 1, -1000);
    EXPECT_EQ(Tuile(0).PictureLevelBtn.Left, 100) << "the knob stops at the track's end";
    EXPECT_EQ(Cellule(0, ColCart::Level), "-60");
    EXPECT_TRUE(appels.isEmpty());
    PictureLevelBtn_MouseUp(0, 1);
    // The order matters here: the machine's yellow call comes first and already sees -60 in the
    // cell, then the volume goes to the stream.
    EXPECT_EQ(appels, QStringList({"jaune 0 -60", "volume 0 1 -60"}));
    EXPECT_FALSE(PvBLevelDrag);
}

TEST_F(Niveaux, CtrlClickGoesBackToTheReferenceLevel) {
    Cellule(0, ColCart::Level, "-9");
    Cellule(0, ColCart::LevelRef, "-1.5");
    // With Ctrl held the press restores the reference level at once and starts no drag. The knob
    // lands at 100 + (60 - 1.5) x 10 = 685.
    ToucheCtrlNiveau = true;
    PictureLevelBtn_MouseDown(0, 1, 0);
    EXPECT_EQ(Cellule(0, ColCart::Level), "-1.5");
    EXPECT_EQ(LabelCartoucheLevel(0).Caption, "-1.5");
    EXPECT_EQ(Tuile(0).PictureLevelBtn.Left, 685);
    EXPECT_FALSE(PvBLevelDrag);
}

} // namespace
