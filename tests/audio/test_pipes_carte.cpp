// Card pipe allocation with its retries, clocks and digital routing, levels and the VU correction.

#include "audio/allocation_carte.h"
#include "audio/crochets_audio.h"
#include "audio/horloges_carte.h"
#include "audio/niveaux_carte.h"
#include "carte_audio_test.h"
#include "foundation/etat_programme.h"

#include <cmath>

using soundcard::CardProfile;
using soundcard::defaultCardProfile;

namespace {

// Four mono outputs on a board of type 24: output pipes ask for 24 streams.
CardProfile QuatreSorties() {
    // The other fields keep the default profile, so the tests that start from defaultCardProfile()
    // directly differ from these in the number of mono outputs.
    CardProfile p = defaultCardProfile();
    p.monoOutputs = 4;
    return p;
}

// Registers a card profile and copies the parts that pipe allocation depends on into the program's
// global card state. A test calls Enregistre before it allocates a pipe; otherwise the global
// counts and the profile of the card could disagree.
class PipesCarteTest : public CarteAudioTest {
protected:
    // The profile is moved into the registration, so p must not be read afterwards. The counts and
    // the board type therefore come back from the card's own profile, which also keeps both sides
    // equal.
    void Enregistre(CardProfile p) {
        CarteEnregistree(std::move(p));
        Carte.NbMonoOutput = carte->profile().monoOutputs;
        Carte.NbMonoInput = carte->profile().monoInputs;
        Carte.BoardInfoIn[1].BoardType = carte->profile().input.boardType;
    }
};

// The parameter is the error code returned by the refused allocations. The same scenario runs once
// for each code in the table below.
class CodesDeRepli : public PipesCarteTest, public ::testing::WithParamInterface<int16_t> {};

} // namespace

// A refusal with one of the listed codes makes the allocation ask again with one stream less.
// Other codes end it at once, as a later test shows.
TEST_P(CodesDeRepli, DemandentMoinsDeFluxJusquACeQueLaCarteAccepte) {
    Enregistre(QuatreSorties());
    // The first 14 calls fail and the 15th passes. The requests go 24, 23 and so on down to 11,
    // all refused, and then 24 - 14 = 10 is accepted.
    carte->FailNext(QStringLiteral("TOOLAllocatePipeEx"), GetParam(), 14);
    AllocatePipeOut(1, 0);
    EXPECT_EQ(Appels(QStringLiteral("TOOLAllocatePipeEx")).size(), 15);
    const PCXPipeOutRecord& r = PCXPipeOut[1];
    EXPECT_TRUE(r.PipeAlloue);
    EXPECT_EQ(r.NbMaxStream, 10);
    // Stream handles are one bit each: entry 9 holds 2^9 = 512. With 10 streams granted, entries 0
    // to 9 are used and entry 10 stays at zero.
    EXPECT_EQ(r.StreamHwnd[9], 512);
    EXPECT_EQ(r.StreamHwnd[10], 0);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("NbMaxStream: 10")));
    // The heading is written once for the whole allocation, however many tries it takes.
    EXPECT_EQ(TextesLog().count(QStringLiteral("ZEDOvuda Allocate Pipe Out")), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CodesDeRepli,
                         ::testing::Values(int16_t(-29437), int16_t(-28662), int16_t(-15615), int16_t(-15605),
                                           int16_t(-15586), int16_t(-15488)));

// The retry loop must end by itself when the card never accepts: it goes down to one stream and
// then gives up.
TEST_F(PipesCarteTest, UneCarteQuiRefuseToujoursEstDiteApresLeDernierEssai) {
    Enregistre(QuatreSorties());
    // The 30 failures queued are more than the loop can use, so no try can succeed by chance.
    carte->FailNext(QStringLiteral("TOOLAllocatePipeEx"), -15605, 30);
    AllocatePipeOut(2, 0);
    // The requests run from 24 down to 1, which makes 24 calls. Zero streams is never requested,
    // but the counter has reached 0 when the error is written, hence MaxStream: 0 in the message.
    EXPECT_EQ(Appels(QStringLiteral("TOOLAllocatePipeEx")).size(), 24);
    EXPECT_FALSE(PCXPipeOut[2].PipeAlloue);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Err: NoCanal: 0 MaxStream: 0 Format: 64 MaxBitRate: 0 HostFormat: 0")));
    EXPECT_TRUE(TextesIncidents().isEmpty()); // pipe 2: log only
}

// A code outside the retry table is final: one call, and the message still shows the 24 streams
// first asked for. Pipe 0 also reports to the incidents, whereas the same kind of failure on pipe
// 2 above stays in the log.
TEST_F(PipesCarteTest, UnAutreCodeNeFaitQuUnEssaiEtLePipeZeroVaAuxIncidents) {
    Enregistre(QuatreSorties());
    carte->FailNext(QStringLiteral("TOOLAllocatePipeEx"), -23804);
    AllocatePipeOut(0, 0);
    EXPECT_EQ(Appels(QStringLiteral("TOOLAllocatePipeEx")).size(), 1);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Err: NoCanal: 0 MaxStream: 24 Format: 64 MaxBitRate: 0 HostFormat: 0")));
    EXPECT_FALSE(TextesIncidents().isEmpty());
}

// Checks what the request is built from: the format boxes, the PC codec box and the board type.
// Index 1 of the settings serves the outputs and index 0 the record side, so a mix-up of the two
// would show here.
TEST_F(PipesCarteTest, FormatsEtNombreDeFluxSuiventLaCarteEtLesReglages) {
    Enregistre(QuatreSorties());
    Reglages.ListeFormats[1] = {true, false, true, false, true, false}; // 32 + 2048 + 256
    AllocatePipeOut(0, 0);
    EXPECT_EQ(PCXPipeOut[0].Format, 2336);
    EXPECT_EQ(PCXPipeOut[0].HostFormat, 2048); // PC codecs ticked
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Format     : MPEG L3/ PCM 16 bits/ MPEG L1/")));
    // With the box cleared the host format drops from 2048 to 0. Pipe 1 is used because pipe 0 is
    // already allocated.
    Reglages.CheckUsePCCodec[1] = 0;
    AllocatePipeOut(1, 3);
    EXPECT_EQ(PCXPipeOut[1].HostFormat, 0);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("NoCanal    : 3")));
    // Board 21 on mono input 1: 8 streams in Layer II; the record pipe gets 2.
    Carte.BoardInfoIn[1].BoardType = 21;
    carte->TOOLReleasePipe(PCXPipeOut[0].PipeHandle, 0);
    AllocatePipeOut(0, 0);
    // The output boxes still ask for 2336, yet the pipe gets format 64: for this board type the
    // board's limits win over the settings.
    EXPECT_EQ(std::pair(PCXPipeOut[0].NbMaxStream, PCXPipeOut[0].Format), std::pair(int16_t(8), int16_t(64)));
    // Only the third box is ticked for the record side, and it gives format 64 below.
    Reglages.ListeFormats[0] = {false, false, true, false, false, false};
    AllocatePipeIn(0, 0);
    EXPECT_TRUE(PCXPipeIn[0].PipeAlloue);
    EXPECT_EQ(PCXPipeIn[0].NbMaxStream, 2);
    EXPECT_EQ(PCXPipeIn[0].Format, 64);
    EXPECT_EQ(PCXPipeIn[0].HostFormat, 2048);
    // Entry 23 holds 2^23 = 8388608 although the record pipe has two streams, so the handle table
    // is filled differently here than for an output pipe with 10 streams, where the entries after
    // the last stream are zero.
    EXPECT_EQ(PCXPipeIn[0].StreamHwnd[23], 8388608);
}

// With the default profile the two ticked boxes do not decide the format: the pipe gets 8 streams
// in format 64. The second half checks that an unavailable card makes the allocation return
// without a trace.
TEST_F(PipesCarteTest, HuitSortiesDonnentHuitFluxEnCoucheDeux) {
    Enregistre(defaultCardProfile());
    Reglages.ListeFormats[1] = {false, false, false, false, true, true};
    AllocatePipeOut(3, 0);
    EXPECT_EQ(std::pair(PCXPipeOut[3].NbMaxStream, PCXPipeOut[3].Format), std::pair(int16_t(8), int16_t(64)));
    ZEDOvudaDisponible = false;
    // The log is emptied after the first allocation, so that any line found below must come from
    // the second one.
    ListeLog().Vide();
    AllocatePipeOut(2, 0);
    EXPECT_TRUE(TextesLog().isEmpty());
    EXPECT_FALSE(PCXPipeOut[2].PipeAlloue);
}

// A clock the card refuses must leave the pipe on a known clock: the code falls back to CLOCK_NO
// with the same board and input numbers, then reads the clock back and stores the frequency that
// the card reports, not the one requested.
TEST_F(PipesCarteTest, UneHorlogeRefuseeRetombeSurAucuneEtEstRelueSurLePipe) {
    Enregistre(defaultCardProfile());
    AllocatePipeOut(0, 0);
    // Two pipes are allocated so that the calls can be told apart: a read-back made on the handle
    // of pipe 0 would fail the check below.
    AllocatePipeOut(1, 0);
    ListeLog().Vide();
    PipeOutSetClock(1, 6, -1, 2, 3);
    EXPECT_EQ(
        TextesLog(),
        (QStringList{
            QStringLiteral("TOOLPipeSetClockEx |OUT fail to set to CLOCK_WORD_CLOCK. Change to CLOCK_NO"),
            QStringLiteral("TOOLPipeSetClockEx |OUT set to CLOCK_NO. NoBoard: 2 NoUERInput: 3"),
            QStringLiteral("TOOLPipeGetClock: ClockType: Analog / Clock present / Freqency: 48000")}));
    EXPECT_EQ(PCXPipeOut[1].Frequency, 48000);
    EXPECT_EQ(Appels(QStringLiteral("TOOLPipeGetClock")).last(),
              QStringLiteral("TOOLPipeGetClock(%1, 0)").arg(PCXPipeOut[1].PipeHandle));
    // The clock in force costs nothing.
    ListeLog().Vide();
    // 48000 equals the frequency stored by the read-back, so the function returns before it calls
    // the card or writes a line.
    PipeOutSetClock(1, 48000, 0, 0, 0);
    EXPECT_TRUE(TextesLog().isEmpty());
    PipeOutSetClock(1, 44100, 0, 0, 0);
    EXPECT_EQ(TextesLog().first(),
              QStringLiteral("TOOLPipeSetClockEx |OUT set to 44100 Hz. NoBoard: 0 NoUERInput: 0"));
    EXPECT_EQ(PCXPipeOut[1].Frequency, 44100);
    // The frequency is kept per pipe; changing pipe 1 must leave pipe 0 alone.
    EXPECT_NE(PCXPipeOut[0].Frequency, 44100);
}

// The list index is not the clock value. Indexes 1 to 4 give small codes, 5, 11 and 17 give rates
// in hertz, and 18 gives a code again. Both -1 and 19 lie outside the list and give 0, the same
// result as index 0, so a caller cannot tell them apart.
TEST_F(PipesCarteTest, LaListeDesHorlogesDonneSesValeurs) {
    const std::pair<int16_t, int32_t> cas[] = {{0, 0},   {1, 5},    {2, 6},      {3, 7},
                                               {4, 4},   {5, 8000}, {11, 44100}, {17, 192000},
                                               {18, 10}, {-1, 0},   {19, 0}};
    for (const auto& [index, valeur] : cas)
        EXPECT_EQ(ClockTypeFromIndex(index), valeur) << index;
}

// Routing an output that has no pipe must not reach the card. The same call is repeated after the
// allocation, which proves that the missing pipe was what stopped it.
TEST_F(PipesCarteTest, LaSortieNumeriqueNeTouchePasUnPipeNonAlloue) {
    Enregistre(defaultCardProfile());
    PipeDefineDigitalOutput(0, 2);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLPipeDefineDigitalOutput")).isEmpty());
    AllocatePipeOut(0, 0);
    ListeLog().Vide();
    PipeDefineDigitalOutput(0, 2);
    EXPECT_EQ(TextesLog(), QStringList{QStringLiteral("TOOLPipeDefineDigitalOutput set to 2")});
}

// EntreeNumeriqueEtat records whether the input was really switched to digital, while
// EntreeNumeriqueCochee is what the operator asked for. The test follows both through a failure, a
// retry, a repeated start, and the return to analog.
TEST_F(PipesCarteTest, LEntreeNumeriquePeutRevenirEnAnalogiqueEtUnEchecSeRetente) {
    CardProfile p = defaultCardProfile();
    p.input.clocks = {9, 0};
    Enregistre(p);
    AllocatePipeIn(0, 0);
    PCXPipeIn[0].EntreeNumeriqueCochee = true;
    Reglages.ComboEntreeeNumeriqueClock = 0; // digital
    Reglages.ComboDigitalInputSource = 3;
    // One failure is queued. The state stays false after it, and that is what lets the next
    // activation try again instead of believing the input is already digital.
    carte->FailNext(QStringLiteral("TOOLPipeDefineDigitalInput"), -1234);
    DigitalRecordActivation(0, true, 0, 1);
    EXPECT_FALSE(PCXPipeIn[0].EntreeNumeriqueEtat);
    ListeLog().Vide();
    DigitalRecordActivation(0, true, 0, 1); // tried again
    EXPECT_EQ(
        TextesLog(),
        (QStringList{QStringLiteral("TOOLPipeSetClockEx |IN set to CLOCK_DIGITAL. NoBoard: 0 NoUERInput: 1"),
                     QStringLiteral("TOOLPipeDefineDigitalInput Ok: DATA_FROM_SYNC_CONNECTOR")}));
    EXPECT_TRUE(PCXPipeIn[0].EntreeNumeriqueEtat);
    DigitalRecordActivation(0, true, 0, 1); // already digital
    // Two calls in all: the one that failed and the one that passed. The third activation finds
    // the state already true and makes none.
    EXPECT_EQ(Appels(QStringLiteral("TOOLPipeDefineDigitalInput")).size(), 2);
    // The box unticked during the run: the stop of the recording puts the input back on analog.
    PCXPipeIn[0].EntreeNumeriqueCochee = false;
    PCXPipeIn[0].EntreeNumeriqueEtat = false;
    ListeLog().Vide();
    // Both flags are already false here, and the stop still sets the clock back. The return to
    // analog therefore does not depend on the state flag being true.
    DigitalRecordActivation(0, false, 0, 0);
    EXPECT_EQ(TextesLog(), QStringList{QStringLiteral(
                               "TOOLPipeSetClockEx |IN set to CLOCK_NO. NoBoard: 0 NoUERInput: 0")});
    DigitalRecordActivation(0, true, 0, 1); // box unticked: nothing
    // The three clock changes are the failed activation, its retry and the return to analog. The
    // activation while already digital and the one with the box unticked add none.
    EXPECT_EQ(Appels(QStringLiteral("TOOLPipeSetClockEx")).size(), 3);
}

// Levels are limited in the stored array itself, and the board's offset is taken off just for the
// call to the card.
TEST_F(PipesCarteTest, LesNiveauxSontBornesEtCorrigesDuDecalageDeLaCarte) {
    Enregistre(defaultCardProfile());
    AllocatePipeOut(0, 0);
    Carte.BoardInfoOut[1].BoardType = 5;
    // Entries 0 and 1 are the digital pair, 2 and 3 the analog pair. The second argument of the
    // call below picks the pair: 1 for digital, 0 for analog.
    NiveauxPipe[0].Sortie = {25.0f, 25.0f, 3.0f, -300.0f};
    ZEDOvudaPipeSetLevelOut(0, 1);
    // 25 is cut to the maximum of 18.1 and written back. The card then receives 1.1, which is 17
    // less; the stored and logged values stay at 18.1.
    EXPECT_EQ(NiveauxPipe[0].Sortie[0], 18.1f);
    EXPECT_TRUE(
        Appels(QStringLiteral("TOOLPipeSetLevel")).last().endsWith(QStringLiteral(", 0, 1, 1.1, 1.1)")));
    EXPECT_EQ(TextesLog().last(), QStringLiteral("Digital Level |OUT set to : 18.1 / 18.1"));
    ZEDOvudaPipeSetLevelOut(0, 0);
    // The analog pair has its own range: 3 comes down to 0, and -300 comes up to -220.
    EXPECT_EQ(NiveauxPipe[0].Sortie[2], 0.0f);
    EXPECT_EQ(NiveauxPipe[0].Sortie[3], -220.0f);
    EXPECT_EQ(TextesLog().last(), QStringLiteral("Analog  Level |OUT set to : 0 / -220"));
    // Pipe 1 has no handle: nothing at all.
    NiveauxPipe[1].Sortie = {99.0f, 99.0f, 99.0f, 99.0f};
    // The journal length is compared before and after, since an unallocated pipe must cause no
    // card call. The 99 above also stays, so the limits are not applied either.
    const int avant = carte->journal().size();
    ZEDOvudaPipeSetLevelOut(1, 1);
    EXPECT_EQ(NiveauxPipe[1].Sortie[0], 99.0f);
    EXPECT_EQ(carte->journal().size(), avant);
}

// A card that manages its levels in hardware refuses the call. That is expected with such a card,
// so the refusal goes to the log and raises no incident.
TEST_F(PipesCarteTest, UnNiveauGereParLaCarteNeVaQuAuJournal) {
    CardProfile p = defaultCardProfile();
    p.levelsByHardware = true;
    Enregistre(p);
    AllocatePipeOut(0, 0);
    ZEDOvudaPipeSetLevelOut(0, 0);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Err: DSP / Driver errors: Level managed by Digigram Hardware Settings")));
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

// The corrected reading starts from the raw VU value, takes off the offset gain and the levels
// read back, and adds the maximum level. The levels must therefore be set, and so read back,
// before the VU is checked.
TEST_F(PipesCarteTest, LeVuDEnregistrementEstCorrigeParLesNiveauxRelus) {
    CardProfile p = defaultCardProfile();
    p.input.levels.offsetGain = 2.0f;
    p.input.levels.maxLevel = 18.0f;
    p.input.levels.variableGain = -90.0f;
    Enregistre(p);
    Carte.LevelFeaturesIn[1] = {18.0f, 2.0f, -90.0f, 0.5f};
    AllocatePipeIn(0, 0);
    NiveauxPipe[0].Entree = {0.0f, 0.0f, -10.0f, -10.0f};
    ZEDOvudaPipeSetLevelIn(0, 0);
    ZEDOvudaPipeSetLevelIn(0, 1);
    // The read-back array puts the analog pair first and the digital pair second, the reverse of
    // Entree, where the -10 values sit in entries 2 and 3.
    EXPECT_EQ(PCXPipeIn[0].NiveauxRelus, (std::array<float, 4>{-10.0f, -10.0f, 0.0f, 0.0f}));
    // A steady -20 dB on the input (the level of -10 dB applied by the card).
    carte->setRecordSource([donne = 0](float* f, int n) mutable {
        // Signal is delivered on the first call only; later calls return zero frames.
        if (donne++ > 0) return 0;
        // Samples are interleaved stereo, hence 2 * n. The amplitude 10^(-10/20) is about 0.316,
        // or -10 dB, and the card's own -10 dB brings it to the -20 dB expected below.
        for (int i = 0; i < 2 * n; ++i)
            f[i] = float(std::pow(10.0, -10.0 / 20.0));
        return n;
    });
    ASSERT_NE(carte->TOOLPipeStart(0, PCXPipeIn[0].PipeHandle), 0);
    carte->pumpRecording();
    float vg = 0, vd = 0, a = 0, b = 0, ng = 0, nd = 0;
    CheckPipeLevel(1, 0, vg, vd, a, b, ng, nd, 0);
    EXPECT_NEAR(vg, -20.0f, 0.01);
    EXPECT_NEAR(ng, 6.0f, 0.01); // -20 - 2 - 0 + 10 + 18
    carte->pumpRecording();
    CheckPipeLevel(1, 0, vg, vd, a, b, ng, nd, -1);
    // With -1 as the last argument the second pair of outputs repeats the raw values, with no
    // correction at all.
    EXPECT_EQ(ng, vg);
}

// The analog levels read back cannot be lower than the card's variable gain: -95 becomes -90,
// while -80 is already above it and is kept.
TEST_F(PipesCarteTest, LaLectureDuNiveauAnalogiqueRemonteAuGainVariable) {
    CardProfile p = defaultCardProfile();
    Enregistre(p);
    Carte.LevelFeaturesIn[1].VariableGain = -90.0f;
    AllocatePipeIn(0, 0);
    NiveauxPipe[0].Entree = {0.0f, 0.0f, -95.0f, -80.0f};
    ZEDOvudaPipeSetLevelIn(0, 0);
    EXPECT_EQ(PCXPipeIn[0].NiveauxRelus[0], -90.0f);
    EXPECT_EQ(PCXPipeIn[0].NiveauxRelus[1], -80.0f);
    // A failed read-back of the digital levels keeps those read before.
    PCXPipeIn[0].NiveauxRelus[2] = -3.0f;
    carte->FailNext(QStringLiteral("TOOLPipeGetLevel"), -1234);
    ZEDOvudaPipeSetLevelIn(0, 1);
    EXPECT_EQ(PCXPipeIn[0].NiveauxRelus[2], -3.0f);
}

// Halves round to the even neighbour: -10.5 gives -10 and -11.5 gives -12. Ordinary rounding away
// from zero would give -11 for the first.
TEST_F(PipesCarteTest, LeVolumeDesPlayersArrondiAuPairGardeLeNiveauDeChaqueCartouche) {
    QList<std::pair<int, float>> volumes;
    // The hooks capture locals of this test by reference, so they are valid only while it runs.
    CrochetsAudio().StreamVolumeSet = [&](int16_t, int16_t s, float v) {
        volumes << std::pair(int(s), v);
        return 0;
    };
    Cartouche(3, 1, 2);
    // The cartridge's own level is a text in its cell. It is added to the pipe level for the
    // stream that plays it: -10 - 2.5 = -12.5 on stream 2, while the other streams get -10.
    cellules[{3, 67}] = QStringLiteral("-2.5");
    NiveauxPipe[1].Sortie = {0, 0, -10.5f, -10.5f};
    DirectXPipeSetLevelOut(1);
    EXPECT_EQ(volumes, (QList<std::pair<int, float>>{{0, -10.0f}, {1, -10.0f}, {2, -12.5f}, {3, -10.0f}}));
    EXPECT_EQ(TextesLog(), QStringList{QStringLiteral("Analog  Level set to : -10")});
    volumes.clear();
    NiveauxPipe[1].Sortie = {0, 0, -11.5f, -11.5f};
    DirectXPipeSetLevelOut(1);
    EXPECT_EQ(volumes.first().second, -12.0f);
    int16_t niveau = 0;
    CrochetsAudio().NiveauEntreeRecorder = [&](int16_t, int16_t n) { niveau = n; };
    NiveauxPipe[0].Entree = {0, 0, -40.0f, -41.0f};
    DirectXPipeSetLevelIn(0);
    // The recorder takes a volume from 0 to 100: 100 - 40 = 60. The right channel's -41 would have
    // given 59.
    EXPECT_EQ(niveau, 60);
}

// The status is 0 when nothing is loaded and -1 when the card fails, so a caller can tell an idle
// stream from an error.
TEST_F(PipesCarteTest, LEtatDesFluxEtSesCasParticuliers) {
    Enregistre(defaultCardProfile());
    AllocatePipeOut(0, 0);
    EXPECT_EQ(StreamGetStatus(0, 0, 0, {}), 0); // nothing loaded
    carte->FailNext(QStringLiteral("TOOLStreamGetStatus"), -1234);
    EXPECT_EQ(StreamGetStatus(0, 0, 0, {}), -1);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Err: ZEDOvuda Error (TOOLStreamGetStatus)(Sub: Lib_PCX_ZQ:StreamGetStatus)")));
    ApplicationEnFermeture = true;
    const int avant = carte->journal().size();
    // During closing the answer is 0 without any card call, which the unchanged journal length
    // confirms.
    EXPECT_EQ(StreamGetStatus(0, 0, 0, {}), 0);
    EXPECT_EQ(carte->journal().size(), avant);
    ApplicationEnFermeture = false;
    // Audio numbers start at 1 and pipes at 0: pipe 2 begins at 2 * 2 + 1 = 5. Pipe 4 would begin
    // at 9, beyond the eight audios, and gives 0.
    EXPECT_EQ(FirstAudioOfPipe(2), 5);
    EXPECT_EQ(FirstAudioOfPipe(4), 0);
    // Audio 8 belongs to pair (8 - 1) / 2 = 3. The out-of-range numbers 0 and 9 give 0, which is
    // also the first pair, so the result alone does not reveal a bad argument.
    EXPECT_EQ(StereoPairOfAudio(8), 3);
    EXPECT_EQ(StereoPairOfAudio(0), 0);
    EXPECT_EQ(StereoPairOfAudio(9), 0);
    EXPECT_EQ(DetermineOffsetGain(4), 2.0f);
}
