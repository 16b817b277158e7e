// Starting, pausing and the tempo of player streams.

#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/flux_carte.h"
#include "audio/lib_directx.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "fixture_audio.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

// Fixture with cart 4 already loaded on pipe 1, stream 2. The log and journals are emptied after
// that load, so each test sees only its own calls.
class ControleTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Cart 4 (row 5) on pipe 1, stream 2.
        table.Ecrit(5, 7, "1");
        table.Ecrit(5, 8, "2");
        // Columns 14 and 18 name the cart in the log, with the title trimmed, and column 38 gives
        // the file date shown when it starts.
        table.Ecrit(5, 14, "00001234");
        table.Ecrit(5, 18, "Titre ");
        table.Ecrit(5, 38, "12/03/2016 10:00:00");
        son = Son("la.wav", sons_test::Sinus(1000, 4));
        // An assertion that stops the set-up: without a loaded stream the tests below would fail
        // for the wrong reason.
        ASSERT_TRUE(DirectXOutLoadSound(5, 1, 2, son, 0, 0, 0, 0));
        ListeLog().Vide();
        VideJournaux();
    }
    QString son;
};

// A start that succeeds calls its neighbours in a fixed order: the other players are stopped, the
// cart changes state, then its triggers are set.
TEST_F(ControleTest, UnDemarrageNormalMetLaCartouchEnLOndeAvecSesDeclencheurs) {
    table.Ecrit(5, 29, "1");
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, true));
    EXPECT_EQ(Journal(1), QStringList({"PlaySound(2)"})) << "tempo 0 on a pipe already at 0: no change";
    // Column 52 holds the tempo ratio in millionths: 1000000 is normal speed and 1100000 is 1.1.
    EXPECT_EQ(table.Lit(5, 52), "1000000");
    EXPECT_EQ(TextesLog(),
              QStringList({"Sound played: 00001234:Titre |Sound file date: 12/03/2016 10:00:00"}));
    EXPECT_EQ(appels, QStringList({"StopperPlayers(1, 5, Lib_DirectX:DirectXOutPlaySound)",
                                   "GestionEtatCartouche(4, 3, 1)", "CartoucheONAIR_OnTrigger(5, 1, 2)"}));
    EXPECT_EQ(Player(1).GetStreamStatus(2), 1);
}

// Loop mode leaves out the tempo, the stopping of other players and the triggers, even though
// columns 29 and 52 ask for them. Only the state change remains.
TEST_F(ControleTest, UneCartoucheEnBoucleJoueSaPlageSansTempoNiSoloNiDeclencheurs) {
    table.Ecrit(5, 26, "1");
    table.Ecrit(5, 29, "1");
    table.Ecrit(5, 48, "1000");
    table.Ecrit(5, 49, "0");
    table.Ecrit(5, 52, "1100000");
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, true));
    // The range starts at the 1000 of column 48. The 0 in column 49 means no set end and reaches
    // the player as -1.
    EXPECT_EQ(Journal(1), QStringList({"PlaySoundRangeLoop(2, 1000, -1, -1)"}));
    EXPECT_EQ(TextesLog(),
              QStringList({"Sound played: Loop mode: 00001234:Titre |Sound file date: 12/03/2016 10:00:00"}));
    EXPECT_EQ(appels, QStringList({"GestionEtatCartouche(4, 3, 1)"}));
    EXPECT_EQ(RatioPitch[1], 1.0f);
}

TEST_F(ControleTest, UnDemarrageRefuseEstUnIncidentEtLaissLEtat) {
    Player(1).InjectFailure("PlaySound", -20);
    EXPECT_FALSE(DirectXOutPlaySound(1, 2, 4, 5, true));
    // The neighbours are called only after the player has accepted the start, so a refusal leaves
    // the cart's state alone. The loop path below keeps the same rule.
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
    table.Ecrit(5, 26, "1");
    Player(1).InjectFailure("PlaySoundRangeLoop", -20);
    EXPECT_FALSE(DirectXOutPlaySound(1, 2, 4, 5, true));
    EXPECT_TRUE(appels.isEmpty());
}

TEST_F(ControleTest, LeTempoVientDeLaFenetreDePitchOuDeLaCartouche) {
    // 1100000 / 1000000 = 1.1, sent to the player as +10 %.
    table.Ecrit(5, 52, "1100000");
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    EXPECT_TRUE(Journal(1).contains("SetTempoPerc(0, 10)"));
    EXPECT_FLOAT_EQ(RatioPitch[1], 1.1f);
    // Once the pitch window is visible its slider wins over column 52, which still holds 1.1: -5 %
    // gives 0.95.
    FrmPitchVisible = true;
    SliderPitch[1] = -5;
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    // Stream 3 is not the one being started: the tempo belongs to the pipe, so all its streams
    // take it.
    EXPECT_TRUE(Journal(1).contains("SetTempoPerc(3, -5)"));
    EXPECT_FLOAT_EQ(RatioPitch[1], 0.95f);
    // A tempo refused after a good start: the start answers false while the sound plays.
    SliderPitch[1] = 3;
    Player(1).InjectFailure("SetTempoPerc", -25);
    EXPECT_FALSE(DirectXOutPlaySound(1, 2, 4, 5, false));
    EXPECT_EQ(Player(1).GetStreamStatus(2), 1);
}

TEST_F(ControleTest, LeMemeTempoNeFaitRienEtLeLogDuTempoEstEspace) {
    EXPECT_TRUE(DirectXOutPitch(1, 10.0f));
    EXPECT_EQ(Journal(1).filter("SetTempoPerc"), QStringList({"SetTempoPerc(0, 10)", "SetTempoPerc(1, 10)",
                                                              "SetTempoPerc(2, 10)", "SetTempoPerc(3, 10)"}));
    EXPECT_EQ(TextesLog(), QStringList({"Pitch set to 1.1 |Previous value: 1"}));
    EXPECT_EQ(Etiquettes(), QStringList({" :1: :"}));
    VideJournaux();
    EXPECT_TRUE(DirectXOutPitch(1, 10.0f));
    // The same tempo again returns true without touching the player.
    EXPECT_TRUE(Journal(1).isEmpty());
    // 400 ms after the first line the change is applied but not logged. The next one comes at 901
    // ms and is logged, and its previous value of 0.95 shows that the silent change was kept.
    Horloge_().Avance(400);
    EXPECT_TRUE(DirectXOutPitch(1, -5.0f));
    EXPECT_EQ(TextesLog().size(), 1) << "within 500 ms of the last line";
    EXPECT_FLOAT_EQ(RatioPitch[1], 0.95f);
    Horloge_().Avance(501);
    EXPECT_TRUE(DirectXOutPitch(1, 0.0f));
    EXPECT_EQ(TextesLog().last(), "Pitch set to 1 |Previous value: 0.95");
}

// The pitch command of the main window reaches the players of a player pipe.
TEST_F(ControleTest, LePitchDUnPipeDeLecteursVaAuxLecteurs) {
    // Kind 1 marks a player pipe, and this is what sends the pitch command to the player streams.
    TypeSortiePipe[1] = 1;
    GestionPitch(1, 10.0f);
    EXPECT_EQ(Journal(1).filter("SetTempoPerc").size(), 4);
    EXPECT_FLOAT_EQ(RatioPitch[1], 1.1f);
}

TEST_F(ControleTest, LeFluxWebGardeSonTempoEtLePipeSuitLePremierFluxChange) {
    // Pipe first, then stream: stream 0 of pipe 1 is the web stream and is skipped, while the
    // other three change.
    PipeFluxWeb = {1, 0};
    EXPECT_TRUE(DirectXOutPitch(1, 5.0f));
    EXPECT_EQ(Journal(1).filter("SetTempoPerc"),
              QStringList({"SetTempoPerc(1, 5)", "SetTempoPerc(2, 5)", "SetTempoPerc(3, 5)"}));
    EXPECT_EQ(TextesLog().first(), "Pitch no change for this stream because it's a web stream");
    EXPECT_FLOAT_EQ(RatioPitch[1], 1.05f);
    EXPECT_FLOAT_EQ(DernierPitchPlayer[1], 5.0f);
    // Stream 0 refused: streams 1 to 3 took it, and so does the pipe's bookkeeping.
    PipeFluxWeb = {};
    // The failure lasts for one call, so it falls on stream 0. The result is false, yet the ratio
    // and the last pitch follow the streams that accepted.
    Player(1).InjectFailure("SetTempoPerc", -25);
    EXPECT_FALSE(DirectXOutPitch(1, -10.0f));
    EXPECT_FLOAT_EQ(RatioPitch[1], 0.9f);
    EXPECT_FLOAT_EQ(DernierPitchPlayer[1], -10.0f);
}

// The table holds playing time, the music position divided by the ratio: 2000 / 0.9 = 2222, then
// 2000 / 0.95 = 2105. Each change starts again from the position in the music, so rounding does
// not build up and tempo 0 gives back exactly 2000.
TEST_F(ControleTest, LesDeclencheursSuiventChaqueChangementDeTempoSansDeriver) {
    // A cue point at 2020 ms is set 20 ms early, at ratio 1: 2000 in the music.
    TriggerAdd(1, 2, 1, 2000, true, 0);
    EXPECT_EQ(TableTriggers[1][2][1], 2000);
    VideJournaux();
    EXPECT_TRUE(DirectXOutPitch(1, -10.0f));
    EXPECT_EQ(TableTriggers[1][2][1], 2222);
    // The filter matches both the removal and the addition of trigger 1. The old one has to go
    // first, or it would still fire at its former time.
    EXPECT_EQ(Journal(1).filter("Trigger(2, 1"),
              QStringList({"RemoveTrigger(2, 1)", "RemoveTrigger(2, 1)", "AddTrigger(2, 1, 2222)"}))
        << "taken off, then set again at the new tempo";
    EXPECT_TRUE(DirectXOutPitch(1, -5.0f));
    EXPECT_EQ(TableTriggers[1][2][1], 2105) << "2000 / 0.95, not (2222 - 20) / 0.95";
    EXPECT_TRUE(DirectXOutPitch(1, 0.0f));
    EXPECT_EQ(TableTriggers[1][2][1], 2000);
    EXPECT_EQ(TableTriggers[1][2][0], 0) << "no trigger stays none";
    EXPECT_TRUE(Journal(1).filter("AddTrigger(2, 0").isEmpty());
}

TEST_F(ControleTest, UnDeclencheurPoseSousTempoPartAuPointDeLaMusique) {
    table.Ecrit(5, 52, "900000");
    // The trigger is set from inside the start, when the pipe already runs at 0.9, so 1500 is
    // stored as 1500 / 0.9 = 1667.
    CrochetsAudio().CartoucheONAIR_OnTrigger = [](int16_t, int16_t p, int16_t s) {
        TriggerAdd(p, s, 2, 1500, true, 0);
    };
    ASSERT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    EXPECT_EQ(TableTriggers[1][2][2], 1667);
    // 1600 ms is still short of 1667. The next 100 ms pass it, and the trigger must fire once
    // only.
    Rend(1600);
    EXPECT_TRUE(appels.filter("Amp3dj1_TriggerReached").isEmpty());
    double position = 0;
    Rend(100);
    ASSERT_EQ(appels.filter("Amp3dj1_TriggerReached"), QStringList({"Amp3dj1_TriggerReached(1, 2, 2)"}));
    ASSERT_EQ(Player(1).GetSoundPositionEx(2, position, 0), 0);
    // 1700 ms have been rendered, 33 more than the trigger, and at 0.9 those are about 30 ms of
    // music: around 1530, with a margin of 40.
    EXPECT_NEAR(position, 1500 + 0.9 * 33, 40) << "the music's 1500 ms, heard at 1667 ms";
}

TEST_F(ControleTest, PauseEtRepriseEnAvertissementSeulement) {
    ASSERT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    ListeLog().Vide();
    // The last argument chooses the direction: true pauses, false resumes. The stream status goes
    // from 1 to 2 and back.
    EXPECT_TRUE(DirectXOutPause(1, 2, 5, true));
    EXPECT_EQ(Player(1).GetStreamStatus(2), 2);
    EXPECT_TRUE(DirectXOutPause(1, 2, 5, false));
    EXPECT_EQ(Player(1).GetStreamStatus(2), 1);
    EXPECT_EQ(TextesLog(), QStringList({"Sound paused: 00001234:Titre", "Sound resumed: 00001234:Titre"}));
    Player(1).InjectFailure("ResumeSound", -20);
    EXPECT_FALSE(DirectXOutPause(1, 2, 5, false));
    // A refused resume returns false and writes a warning with its own frame in the log, without
    // adding an incident.
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
    EXPECT_TRUE(TextesLog().contains("Err: +-+-+-+-+-+-+-+-+-+-"));
}

TEST_F(ControleTest, LaMiseEnPlaceDiffereeSeFaitAuPremierDemarrage) {
    QStringList mises;
    // These hooks only record their calls and do not set Initialise, so the player still counts as
    // not set up at the second start.
    CrochetsAudio().InitDirectXOut = [&](int16_t p, bool f) {
        mises << QStringLiteral("InitDirectXOut(%1,%2)").arg(p).arg(f);
    };
    CrochetsAudio().InitGeneralDirectX = [&](bool f) {
        mises << QStringLiteral("InitGeneralDirectX(%1)").arg(f);
    };
    CrochetsAudio().InitDirectXPreEcoute = [&](bool f) {
        mises << QStringLiteral("InitDirectXPreEcoute(%1)").arg(f);
    };
    DirectXPlayer[1].Initialise = false;
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    EXPECT_TRUE(mises.isEmpty()) << "without the deferred option";
    // With the option on, a start on a player that is not set up first runs the pipe, then the
    // general set-up, then pre-listen, each with true.
    ReglagesPlayers.DirectXActivationDifferee = true;
    EXPECT_TRUE(DirectXOutPlaySound(1, 2, 4, 5, false));
    EXPECT_EQ(mises,
              QStringList({"InitDirectXOut(1,1)", "InitGeneralDirectX(1)", "InitDirectXPreEcoute(1)"}));
}
