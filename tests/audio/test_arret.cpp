// Stopping and closing player streams, the close bookkeeping, the end of a sound and the events.

#include "audio/lecteurs.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "fixture_audio.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

// Every test starts with cart 1, held on table row 2, playing on player 0, stream 1. The sound is
// a constant 0.5 lasting 3 s, of which 100 ms are already rendered, so 2900 ms remain. Logs,
// journals and hook calls are emptied last, which lets the tests compare them whole.
class ArretTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Columns 7 and 8 hold the player and the stream of the cart. The end of a sound finds its
        // cart through them.
        table.Ecrit(2, 7, "0");
        table.Ecrit(2, 8, "1");
        son = Son("c.wav", sons_test::Constant(0.5f, 3));
        ASSERT_TRUE(DirectXOutLoadSound(2, 0, 1, son, 0, 0, 0, 0));
        ASSERT_TRUE(DirectXOutPlaySound(0, 1, 1, 2, false));
        Rend(100);
        ListeLog().Vide();
        VideJournaux();
        appels.clear();
    }
    QString son;
};

// A stop with a fade only books the close: a due tick, a request flag and a count of pending
// closes. The control must not receive CloseSound yet, or the fade would be cut.
TEST_F(ArretTest, UnArretAvecFondueLaisseLeMinuteurFermerApresLaFondue) {
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 800));
    EXPECT_EQ(Journal(0), QStringList({"StopSound(1, 800)"}));
    EXPECT_EQ(TextesLog(), QStringList({"StopSound: Start |Sub: Lib_DirectX:DirectXOutStopSound",
                                        "StopSound: End |Sub: Lib_DirectX:DirectXOutStopSound",
                                        "Sound stopped |FadeOutDuration:800 ms"}));
    EXPECT_EQ(TickFermetureStream[0][1], 1000000 + 800);
    EXPECT_TRUE(FermetureDemandee[0][1]);
    EXPECT_EQ(NbFermeturesEnAttente, 1);
    // A second stop 300 ms later moves the close without counting it twice.
    Horloge_().Avance(300);
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 800));
    // The new due tick replaces the first one: 1001100 instead of 1000800.
    EXPECT_EQ(TickFermetureStream[0][1], 1000000 + 300 + 800);
    EXPECT_EQ(NbFermeturesEnAttente, 1);
    EXPECT_TRUE(Journal(0).filter("CloseSound").isEmpty());
}

TEST_F(ArretTest, LaFondueDeSortieEstCelleDeLaCartoucheEtLArretEstSignaleApres) {
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 400));
    EXPECT_EQ(Player(0).GetStreamStatus(1), 1) << "still fading";
    // Reaches the middle of the 400 ms fade, so no stop may be reported. The next 250 ms bring the
    // total to 450 ms, past its end.
    Rend(200);
    EXPECT_TRUE(appels.filter("Amp3dj1_SoundStopped").isEmpty());
    Rend(250);
    EXPECT_EQ(appels.filter("Amp3dj1_SoundStopped"), QStringList({"Amp3dj1_SoundStopped(0, 1)"}));
    const std::vector<float> sortie = Sortie(0);
    // 100 ms at full level, then a linear fade over 400 ms, then silence.
    EXPECT_NEAR(sortie[2 * 2400], 0.5f, 1e-4);
    // The samples are interleaved in two channels, hence the factor 2. At 48 frames per ms, 4800
    // frames are the 100 ms before the stop and 9600 are 200 ms of fade: half way down, 0.5 has
    // become 0.25.
    EXPECT_NEAR(sortie[2 * (4800 + 9600)], 0.25f, 3e-3);
    // The fade ends at frame 4800 + 19200 = 24000; the check begins ten frames later to stay clear
    // of the edge.
    EXPECT_EQ(sons_test::Crete(sortie, 2, 4800 + 19200 + 10, 1000), 0.0f);
}

TEST_F(ArretTest, SansFondueLaFermetureSuitAussitot) {
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 0));
    EXPECT_EQ(Journal(0), QStringList({"StopSound(1, 0)", "CloseSound(1)"}));
    // The first three lines belong to the stop and are skipped.
    EXPECT_EQ(TextesLog().mid(3),
              QStringList({"CloseSound: Start |Sub: Lib_DirectX:DirectXOutCloseSound",
                           "CloseSound: End |Sub: Lib_DirectX:DirectXOutCloseSound", "Close Sound"}));
    EXPECT_FALSE(FermetureDemandee[0][1]);
    EXPECT_EQ(NbFermeturesEnAttente, 0);
    // This hook is called directly by the close. The control's own events are still queued, and
    // show up only after the event loop has run.
    EXPECT_EQ(appels, QStringList({"RAZTeteDeLectureStartForm(-1, 0, 1)"}));
    Traite();
    EXPECT_EQ(appels.mid(1), QStringList({"Amp3dj1_SoundStopped(0, 1)",
                                          "CheckStreamStatus(0, 1, 11, FrmMain:Amp3dj1_SoundClosed)"}));
}

// Tells two refusals apart: a stream with nothing loaded returns false without an incident, while
// an error code from the control also lists one.
TEST_F(ArretTest, UnArretQuiNeTrouveRienEstSilencieuxEtNeFermePas) {
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 0));
    ListeLog().Vide();
    EXPECT_FALSE(DirectXOutStopSound(0, 1, 0)) << "closed: nothing loaded any more";
    EXPECT_EQ(TextesLog(), QStringList({"StopSound: Start |Sub: Lib_DirectX:DirectXOutStopSound",
                                        "StopSound: End |Sub: Lib_DirectX:DirectXOutStopSound"}));
    EXPECT_FALSE(FermetureDemandee[0][1]);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
    Player(0).InjectFailure("StopSound", -114);
    EXPECT_FALSE(DirectXOutStopSound(0, 1, 0));
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

// With the closing flag up, the sound is still stopped and closed, but the fade line and the reset
// of the play head are left out.
TEST_F(ArretTest, PendantLaFermetureDuProgrammeLArretNeLogguePasSaFondue) {
    ApplicationEnFermeture = true;
    EXPECT_TRUE(DirectXOutStopSound(0, 1, 0));
    EXPECT_FALSE(TextesLog().contains("Sound stopped |FadeOutDuration:0 ms"));
    EXPECT_TRUE(TextesLog().contains("Close Sound"));
    EXPECT_TRUE(appels.filter("RAZTeteDeLectureStartForm").isEmpty());
}

TEST_F(ArretTest, LaFermetureNAgitQueSurDemande) {
    // With no request pending, the close succeeds without calling the control at all.
    EXPECT_TRUE(DirectXOutCloseSound(0, 1));
    EXPECT_TRUE(Journal(0).isEmpty());
    // Raises the request by hand so that the call goes through to the control and meets the
    // injected failure.
    FermetureDemandee[0][1] = true;
    Player(0).InjectFailure("CloseSound", -20);
    EXPECT_FALSE(DirectXOutCloseSound(0, 1));
    EXPECT_FALSE(FermetureDemandee[0][1]) << "cleared whatever the result";
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << "a warning only";
    EXPECT_TRUE(TextesLog().contains("Err: +-+-+-+-+-+-+-+-+-+-"));
}

TEST_F(ArretTest, UnNumeroDeFluxVenuDuDehorsEstVerifieAvantUsage) {
    // Covers a negative number, numbers just past a possible limit and a very large one. The calls
    // must be refused before any table is indexed or the control reached, which the empty journal
    // and hook list confirm below.
    for (int16_t flux : {int16_t(-1), int16_t(4), int16_t(23), int16_t(24), int16_t(30000)}) {
        EXPECT_FALSE(DirectXOutStopSound(0, flux, 500)) << flux;
        EXPECT_FALSE(DirectXOutCloseSound(0, flux)) << flux;
        EXPECT_FALSE(DirectXOutPause(0, flux, 2, true)) << flux;
        EXPECT_FALSE(DirectXOutPlaySound(0, flux, 1, 2, false)) << flux;
        DirectXOutSoundDone(0, flux);
    }
    // Player 4 exists, as the pre-listen tests show, yet a stop on it is refused.
    EXPECT_FALSE(DirectXOutStopSound(4, 0, 0)) << "the close bookkeeping covers pipes 0 to 3";
    EXPECT_FALSE(DirectXOutPitch(7, 5.0f));
    EXPECT_TRUE(Journal(0).isEmpty());
    EXPECT_EQ(NbFermeturesEnAttente, 0);
    EXPECT_TRUE(appels.isEmpty());
}

// One end-of-sound case. The texts go to columns 30, 40, 45 and 47 of the cart's row, in the order
// of the fields, and the last field tells whether the next cart must be started.
struct CasFin {
    const char* lien;
    const char *duree, *fin, *suivant;
    bool enchaine;
};

// Deriving from ArretTest gives each case its own freshly started cart.
class FinDeSonTest : public ArretTest, public ::testing::WithParamInterface<CasFin> {};

TEST_P(FinDeSonTest, LaFinDuSonSortLaCartoucheEtEnchaineSelonSesPoints) {
    const CasFin c = GetParam();
    table.Ecrit(2, 19, "x");
    table.Ecrit(2, 30, c.lien);
    table.Ecrit(2, 40, c.duree);
    table.Ecrit(2, 45, c.fin);
    table.Ecrit(2, 47, c.suivant);
    // Called directly, without rendering, so only the effects of this procedure are recorded and
    // no event of the control mixes in.
    DirectXOutSoundDone(0, 1);
    QStringList attendu = {"AfficheDureeDeJeuCartouche(1)",
                           "CartoucheONAIR_Off(1, 0, 1, 0, 0, Lib_DirectX:DirectXOutSoundDone)"};
    if (c.enchaine) attendu << "PlayNext(0, 1, Lib_DirectX:DirectXOutSoundDone)";
    EXPECT_EQ(appels, attendu);
    // The end must also empty column 19, filled above for this purpose.
    EXPECT_EQ(table.Lit(2, 19), "");
    EXPECT_EQ(TextesLog(), QStringList({"Sound done |Sub: Lib_DirectX:DirectXOutSoundDone"}));
}

// With the link at "1", chaining needs an end point or a next point that reaches the duration:
// 3000 of 3000 chains, while 1000 or 2500 does not. The last two cases have the link at "0" or
// empty and do not chain.
INSTANTIATE_TEST_SUITE_P(
    Points, FinDeSonTest,
    ::testing::Values(CasFin{"1", "3000", "0", "3000", true}, CasFin{"1", "3000", "3000", "0", true},
                      CasFin{"1", "3000", "0", "1000", false}, CasFin{"1", "3000", "2500", "0", false},
                      CasFin{"0", "3000", "0", "0", false}, CasFin{"", "3000", "0", "0", false}));

TEST_F(ArretTest, UneFinQuAucuneCartoucheNeTientNeFaitQueSaLigne) {
    // Without its stream number the row no longer matches player 0, stream 1, so the end finds no
    // cart to take off air.
    table.Ecrit(2, 8, "");
    DirectXOutSoundDone(0, 1);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(TextesLog(), QStringList({"Sound done |Sub: Lib_DirectX:DirectXOutSoundDone"}));
}

TEST_F(ArretTest, LaFinNaturelleArriveParLEvenementApresLeRendu) {
    table.Ecrit(2, 30, "1");
    // Longer than the 2900 ms left, so the sound runs out by itself and the whole sequence comes
    // from the control's event.
    Rend(3000);
    EXPECT_EQ(appels, QStringList({"AfficheDureeDeJeuCartouche(1)",
                                   "CartoucheONAIR_Off(1, 0, 1, 0, 0, Lib_DirectX:DirectXOutSoundDone)",
                                   "PlayNext(0, 1, Lib_DirectX:DirectXOutSoundDone)",
                                   "RAZTeteDeLectureStartForm(-1, 0, 1)"}));
}

TEST_F(ArretTest, LeJournalDesStatutsDeFlux) {
    // Several codes may share one text, as 3 and 13 do. A null text means that the status must
    // leave no line.
    const std::pair<int16_t, const char*> cas[] = {
        {3, "Sound playing |Sub: X"},
        {13, "Sound playing |Sub: X"},
        {11, "Sound closed |Sub: X"},
        {12, "Sound loaded |Sub: X"},
        {15, "Sound paused |Sub: X"},
        {16, "Sound done |Sub: X"},
        {17, "Stream stopped |Sub: X"},
        {14, nullptr},
        {0, nullptr},
    };
    for (const auto& [statut, texte] : cas) {
        ListeLog().Vide();
        Lib_DirectX::CheckStreamStatus(2, 3, statut, "X");
        EXPECT_EQ(TextesLog(), texte ? QStringList({texte}) : QStringList()) << statut;
    }
    ListeLog().Vide();
    // On player 4, stream 0 is silent and only stream 1 logs, so a single line is expected, tagged
    // with player 4 and stream 1.
    Lib_DirectX::CheckStreamStatus(4, 0, 16, "X");
    Lib_DirectX::CheckStreamStatus(4, 1, 16, "X");
    EXPECT_EQ(TextesLog(), QStringList({"Sound done |Sub: X"}));
    EXPECT_EQ(Etiquettes(), QStringList({" :4:1:"}));
}

TEST_F(ArretTest, LesEvenementsDeLaPreEcouteNeTouchentPasAuxCartouches) {
    const QString autre = Son("d.wav", sons_test::Constant(0.5f, 0.2));
    ASSERT_TRUE(DirectXOutLoadSound(2, 4, 1, autre, 0, 0, 0, 0));
    ASSERT_EQ(Player(4).PlaySound(1), 0);
    // Twice the 0.2 s of the pre-listen sound, so it ends here. The cart on player 0 advances on
    // the same device, but only to 500 ms of its 3 s, and adds no end of its own.
    Rend(400);
    Amp3dj1_SoundDone(4, 1);
    EXPECT_TRUE(appels.isEmpty());
}

// Each handler of the player's events writes its entry first, also for the pre-listen player whose
// events it then leaves alone.
TEST_F(ArretTest, ChaqueEvenementDuLecteurEcritSonEntree) {
    // Procedure entries are traced here with both switches on.
    LogActif = TraceProcLog = true;
    const QStringList noms = {"FrmMain:Amp3dj1_SoundLoaded", "FrmMain:Amp3dj1_SoundPlaying",
                              "FrmMain:Amp3dj1_SoundPaused", "FrmMain:Amp3dj1_SoundClosed",
                              "FrmMain:Amp3dj1_SoundDone",   "FrmMain:Amp3dj1_DurationChanged"};
    ListeLog().Vide();
    Amp3dj1_SoundLoaded(4, 1);
    Amp3dj1_SoundPlaying(4, 1);
    Amp3dj1_SoundPaused(4, 1);
    Amp3dj1_SoundClosed(4, 1);
    Amp3dj1_SoundDone(4, 1);
    Amp3dj1_DurationChanged(4, 1, 3);
    // Comparing with the full list checks the order too: one entry for each handler, as called.
    EXPECT_EQ(ProceduresTracees(noms), noms);
    EXPECT_TRUE(appels.isEmpty());

    // The end of the cart's sound, as the control raises it.
    ListeLog().Vide();
    Rend(3000);
    // Only the end handler may appear among these names, and the cart must leave the air exactly
    // once.
    EXPECT_EQ(ProceduresTracees(noms), QStringList{"FrmMain:Amp3dj1_SoundDone"});
    EXPECT_EQ(appels.filter("CartoucheONAIR_Off").size(), 1);
}
