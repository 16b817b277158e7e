// Loading a cart's sound into a player stream: triggers, seek under tempo, volume, smoothing.

#include "audio/declencheurs.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "fixture_audio.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "support/lignes_log.h"

#include <cmath>

using sons_test::IndexDe;

// Fixture for loading row 3 of the cart table. It builds on AudioTest, so the base SetUp has to
// run first: the table and Son are used straight after it.
class ChargementTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        table.Ecrit(3, 14, "JIN00012");
        // The blanks around the title are deliberate: the log line expected after a load shows it
        // trimmed, as JIN00012:Générique.
        table.Ecrit(3, 18, " Générique  ");
        // Column 7 is the cart's own pipe. PreEcouteTest reads it back through option 0, so
        // changing this 2 changes the level expected there.
        table.Ecrit(3, 7, "2");
        son = Son("index.wav", sons_test::SignalIndex(48000 * 3));
    }
    QString son;
};

TEST_F(ChargementTest, ChargeCherchePoseLeVolumeEtLeLissage) {
    // The level sent is the pipe's slider plus the volume passed to the load: -6 + 2.5 = -3.5.
    ReglagesPlayers.SliderAnalogLevelOut[1] = -6;
    TriggerAdd(1, 2, 4, 900, true, 0);
    // Checked beforehand, otherwise the zero expected after the load would prove nothing.
    ASSERT_EQ(TableTriggers[1][2][4], 900);
    // The player journal and the text log are separate, and both are compared whole below, so both
    // are emptied after the trigger is set.
    VideJournaux();
    ListeLog().Vide();
    EXPECT_TRUE(DirectXOutLoadSound(3, 1, 2, son, 1000, 200, 2.5f, 0));
    // The player receives the native path, while the log line keeps the path as it was passed in.
    const QString natif = racine.Natif(son);
    // Only the kinds set on the stream are asked of the control.
    EXPECT_EQ(Journal(1),
              QStringList({"RemoveTrigger(2, 4)", "LoadSoundFast(2, " + natif + ")", "SeekSound(2, 1000)",
                           "StreamVolumeSet(2, -3.5, 1)", "StreamVolumeSmoothingSet(2, 1, 0, 1, 1)",
                           "StreamVolumeSmoothingSet(2, 1, 200, 1, 1)"}));
    EXPECT_EQ(TableTriggers[1][2][4], 0) << "the old sound's trigger is forgotten";
    EXPECT_EQ(TextesLog(), QStringList({"TRIGGER_SEND_ON Removed |Sub:Lib_DirectX:DirectXOutLoadSound",
                                        "Sound loaded: " + son + " JIN00012:Générique"}));
    EXPECT_FALSE(TableTriggersActif[1][2][4]);
    EXPECT_EQ(Etiquettes().value(0), " :1:2:");
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << "an absent trigger is no failure";
    EXPECT_EQ(Player(1).GetSoundPosition(2), 1000);
    EXPECT_FLOAT_EQ(Player(1).StreamVolumeGet(2, 1), -3.5f);
}

// The start point is divided by the pipe's ratio before it goes to the player: 10000 / 1.25 =
// 8000.
TEST_F(ChargementTest, LaRechercheSeDiviseParLeRatioDuPipeArrondiAuPair) {
    RatioPitch[0] = 1.25f;
    EXPECT_TRUE(DirectXOutLoadSound(3, 0, 0, son, 10000, 0, 0, 0));
    EXPECT_TRUE(Journal(0).contains("SeekSound(0, 8000)"));
    // 2 ms / 0.8 = 2.5: half goes to the even neighbour.
    RatioPitch[0] = 0.8f;
    EXPECT_TRUE(DirectXOutLoadSound(3, 0, 1, son, 2, 0, 0, 0));
    EXPECT_TRUE(Journal(0).contains("SeekSound(1, 2)"));
    // No seek below 1 ms.
    VideJournaux();
    EXPECT_TRUE(DirectXOutLoadSound(3, 0, 2, son, 0, 0, 0, 0));
    EXPECT_TRUE(Journal(0).filter("SeekSound").isEmpty());
}

// One pre-listen output choice. The expected level already includes the -3 dB that the test passes
// to the load.
struct CasPreEcoute {
    int option;
    int combo;
    float attendu; // NaN: no call
};

class PreEcouteTest : public ChargementTest, public ::testing::WithParamInterface<CasPreEcoute> {};

TEST_P(PreEcouteTest, LeVolumeDeLaPreEcouteSuitLeChoixDeSortie) {
    const CasPreEcoute c = GetParam();
    ReglagesPlayers.SliderAnalogLevelOut = {-1, -10, -20, -30};
    ReglagesPlayers.OptionPreEcoute = c.option;
    ReglagesPlayers.ComboPipePreEcoute = c.combo;
    // Pipe 4 is the pre-listen player. The load must succeed in each case, even the one where no
    // volume is sent.
    EXPECT_TRUE(DirectXOutLoadSound(3, 4, 1, son, 0, 0, -3.0f, 0));
    // This filter does not catch the smoothing calls: StreamVolumeSmoothingSet does not contain
    // the text StreamVolumeSet.
    const QStringList volume = Journal(4).filter("StreamVolumeSet");
    // NaN compares equal to nothing, itself included, so the case without a call has to be
    // recognised with isnan.
    if (std::isnan(c.attendu))
        EXPECT_TRUE(volume.isEmpty());
    else
        EXPECT_EQ(volume, QStringList({QStringLiteral("StreamVolumeSet(1, %1, 1)").arg(double(c.attendu))}));
}

// Option 0 follows column 7, pipe 2: -20 - 3 = -23. Option 1 follows the combo, pipe 3: -30 - 3 =
// -33. Option 2 adds no slider and leaves -3. Option -1 sends no volume at all.
INSTANTIATE_TEST_SUITE_P(Choix, PreEcouteTest,
                         ::testing::Values(CasPreEcoute{0, 0, -23.0f}, // the pipe of the cart's column 7
                                           CasPreEcoute{1, 3, -33.0f}, CasPreEcoute{2, 1, -3.0f},
                                           CasPreEcoute{-1, 0, std::nanf("")}));

// Each load first resets the smoothing to 0, then adds a call if a fade needs one. At version 7 a
// fade-out of 500 adds none, while at version 5 either fade gives a second SetSmoothingTimeLength.
TEST_F(ChargementTest, LesFondusSelonLaVersionDuControle) {
    struct Cas {
        float version;
        int32_t entree, sortie;
        QStringList attendu;
    };
    const Cas cas[] = {
        {7, 0, 500, {"StreamVolumeSmoothingSet(0, 1, 0, 1, 1)"}},
        {7, 0, 0, {"StreamVolumeSmoothingSet(0, 1, 0, 1, 1)"}},
        {5, 200, 0, {"SetSmoothingTimeLength(0, 0, 0)", "SetSmoothingTimeLength(0, 200, 0)"}},
        {5, 0, 300, {"SetSmoothingTimeLength(0, 0, 0)", "SetSmoothingTimeLength(0, 0, 300)"}},
        {4, 0, 0, {"SetSmoothingTimeLength(0, 0, 0)"}},
    };
    for (const Cas& c : cas) {
        Version(c.version);
        // Emptied on each pass, so that the count of one volume call below concerns this load
        // alone.
        VideJournaux();
        EXPECT_TRUE(DirectXOutLoadSound(3, 2, 0, son, 0, c.entree, 0, c.sortie));
        const QStringList j = Journal(2);
        // Only the tail is compared, because the smoothing calls end the load; what comes before
        // them varies with the version.
        EXPECT_EQ(j.mid(j.size() - c.attendu.size()), c.attendu)
            << c.version << " " << c.entree << " " << c.sortie;
        // Before version 5 the older volume member is the one that answers.
        EXPECT_EQ(j.filter(c.version >= 5 ? "StreamVolumeSet(" : "StreamVolumeSetLegacy(").size(), 1);
    }
}

TEST_F(ChargementTest, UnFichierIllisibleRendFauxApresAvoirRetireLesDeclencheurs) {
    // Written straight into the table, without a trigger in the player: the load must clear the
    // entry even though the file then fails.
    TableTriggers[0][1][2] = 1234;
    const QString absent = "C:\\Sons\\absent.mp3";
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 1, absent, 500, 0, 0, 0));
    EXPECT_EQ(TableTriggers[0][1][2], 0);
    const QStringList j = Journal(0);
    // The load call is the last one, so the requested start at 500 ms is never sought.
    EXPECT_EQ(j.last(), "LoadSoundFast(1, " + racine.Natif(absent) + ")");
    EXPECT_EQ(TextesLog(),
              QStringList({"Err: ++++++++++++++++++++",
                           "Err: Invalid sound file (LoadSoundFast)(Lib_DirectX:DirectXOutLoadSound)",
                           "Err: ++++++++++++++++++++", "Err: File: " + absent}));
    // Four log lines, but a single incident for the whole failure.
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

TEST_F(ChargementTest, UnEchecDeRechercheArreteAvantLeVolume) {
    Player(0).InjectFailure("SeekSound", -80);
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 0, son, 500, 0, 0, 0));
    // The seek being last shows that neither volume nor smoothing was attempted after it.
    EXPECT_EQ(Journal(0).last(), "SeekSound(0, 500)");
    EXPECT_TRUE(TextesLog().contains("Err: Invalid position (SeekSound)(Lib_DirectX:DirectXOutLoadSound)"));
}

TEST_F(ChargementTest, UnEchecDeVolumeOuDeFonduRendFauxMaisLeSonEstCharge) {
    Player(0).InjectFailure("StreamVolumeSet", -3);
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 0, son, 0, 100, 0, 0));
    EXPECT_EQ(Journal(0).last(), "StreamVolumeSmoothingSet(0, 1, 100, 1, 1)") << "the procedure goes on";
    // Status 3 is a loaded stream that is not playing: a false result does not mean that the
    // stream is empty.
    EXPECT_EQ(Player(0).GetStreamStatus(0), 3);

    // A failed reset alone is only reported; without a fade step it is the last result, and fails.
    ListeIncidents().Vide();
    Player(0).InjectFailure("StreamVolumeSmoothingSet", -24);
    EXPECT_TRUE(DirectXOutLoadSound(3, 0, 1, son, 0, 0, 0, 0));
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
    // An injected failure is used up by one call, so it is set again. The 500 ms fade-out makes no
    // call of its own, so the reset's result is judged a second time: 1 + 2 = 3 incidents.
    Player(0).InjectFailure("StreamVolumeSmoothingSet", -24);
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 2, son, 0, 0, 0, 500));
    EXPECT_EQ(ListeIncidents().NbItems(), 3) << "reported by the reset and again as the fades' result";
}

TEST_F(ChargementTest, RienPendantLaFermetureNiPourUnFluxHorsDuLecteur) {
    // A marker: if it survives, the closing test comes before the triggers are removed.
    TableTriggers[0][1][2] = 1234;
    ApplicationEnFermeture = true;
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 1, son, 0, 0, 0, 0));
    // Lowered again so that the refusals below come from the pipe and stream bounds and not from
    // the closing flag.
    ApplicationEnFermeture = false;
    EXPECT_EQ(TableTriggers[0][1][2], 1234);
    EXPECT_FALSE(DirectXOutLoadSound(3, 4, 2, son, 0, 0, 0, 0)) << "pre-listen has two streams";
    // Streams run from 0 to 3 on an output pipe, and 4 is the first one refused. Likewise pipe 5
    // comes just after pre-listen, the last player.
    EXPECT_FALSE(DirectXOutLoadSound(3, 0, 4, son, 0, 0, 0, 0));
    EXPECT_FALSE(DirectXOutLoadSound(3, 5, 0, son, 0, 0, 0, 0));
    EXPECT_TRUE(Journal(0).isEmpty());
    EXPECT_TRUE(Journal(4).isEmpty());
}

// Ratio and player tempo must agree: the load divides 1100 by 1.1 and seeks to 1000, and the
// player at +10 % reports that point as 1100 in the file. The 1 ms margin absorbs rounding.
TEST_F(ChargementTest, LeSonChargeDemarreASonPointDeDepartEnTempsFichier) {
    RatioPitch[1] = 1.1f;
    ASSERT_EQ(Player(1).SetTempoPerc(0, 10.0f), 0);
    EXPECT_TRUE(DirectXOutLoadSound(3, 1, 0, son, 1100, 0, 0, 0));
    EXPECT_NEAR(Player(1).GetSoundPosition(0), 1100, 1);
}
