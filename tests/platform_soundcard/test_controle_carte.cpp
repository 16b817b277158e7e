// The card's control plane: registration, the survey from the profile, pipes and their refusals,
// scripted refusals, error texts, clocks, routing and levels.

#include "carte_test.h"

#include <QFile>
#include <cmath>
#include <cstring>

using namespace soundcard;

TEST_F(CarteTest, SansEnregistrementLaCarteRefuseEtLeDitParSonCode) {
    // SetUp has already registered the card, so the test undoes that first.
    ASSERT_NE(carte->TOOLUnregister(), 0);
    int16_t n = 0;
    EXPECT_EQ(carte->TOOLHowManyOutputs(n), 0);
    // The last error can be read without a registration; otherwise a caller could not learn why
    // the count was refused.
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::PiloteAbsent);
    ASSERT_NE(carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0), 0);
    EXPECT_NE(carte->TOOLHowManyOutputs(n), 0);
    EXPECT_EQ(n, 8);
    // A call that succeeds clears the code left by the refusal.
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), 0);
}

TEST_F(CarteTest, LeReleveRepondDuProfil) {
    CardProfile p = defaultCardProfile();
    p.monoOutputs = 12;
    p.monoInputs = 3;
    // Starts from the profile's general input side and changes three fields. It is stored for
    // input 3 alone, so input 1 still answers with the general type, 24.
    BoardSide ip = p.input;
    ip.boardType = 93;
    ip.clocks = {10};
    ip.externalClock = {true, 48000};
    p.inputs[3] = ip;
    // The profile is handed over when the card is built, so the card made by SetUp has to be
    // replaced.
    Demarre(p);
    carte->SetLibraryVersion(5, 89, 3);

    int16_t n = 0;
    ASSERT_NE(carte->TOOLHowManyOutputs(n), 0);
    EXPECT_EQ(n, 12);
    int16_t dM, dm, dr, lM, lm, lr;
    ASSERT_NE(carte->TOOLGetVersions(dM, dm, dr, lM, lm, lr), 0);
    EXPECT_EQ(std::tuple(dM, dm, dr, lM, lm, lr),
              std::tuple(int16_t(6), int16_t(12), int16_t(0), int16_t(5), int16_t(89), int16_t(3)));
    int16_t type, bus, fi, ni, fo, no;
    int32_t u1, u2, u3;
    char texte[255];
    ASSERT_NE(carte->TOOLGetBoardInfosEx(3, 1, 255, type, bus, fi, ni, fo, no, texte, u1, u2, u3), 0);
    EXPECT_EQ(type, 93);
    ASSERT_NE(carte->TOOLGetBoardInfosEx(1, 1, 255, type, bus, fi, ni, fo, no, texte, u1, u2, u3), 0);
    EXPECT_EQ(type, 24);
    int16_t capable = -1;
    ASSERT_NE(carte->TOOLGetInputInfoClockCapabilities(3, 10, capable), 0);
    // The answer is in the output value: clock 10 is in the input's list and gives 1, clock 9 is
    // not and gives 0, while the call succeeds both times.
    EXPECT_EQ(capable, 1);
    ASSERT_NE(carte->TOOLGetInputInfoClockCapabilities(3, 9, capable), 0);
    EXPECT_EQ(capable, 0);
    int16_t present = 0;
    int32_t frequence = 0;
    ASSERT_NE(carte->TOOLGetBoardExternalClock(3, 1, 8, present, frequence), 0);
    EXPECT_EQ(std::pair(present, frequence), std::pair(int16_t(1), 48000));
    // An audio beyond the count is refused.
    EXPECT_EQ(carte->TOOLGetBoardInfosEx(5, 1, 255, type, bus, fi, ni, fo, no, texte, u1, u2, u3), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::AucuneSortieLibre);
}

TEST_F(CarteTest, UnePaireParPipeEtLesFluxEnTropDemandentMoins) {
    int16_t canal = 0;
    int32_t h = 0;
    // 24 streams are accepted below and 25 refused, with a code that tells the caller to ask for
    // fewer.
    EXPECT_EQ(carte->TOOLAllocatePipeEx(2, canal, 25, 0, 64, 0, 0, 0, 0, h), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::MoinsDeFlux);
    canal = 5;
    ASSERT_NE(carte->TOOLAllocatePipeEx(2, canal, 24, 0, 64, 0, 0, 0, 2048, h), 0);
    EXPECT_EQ(canal, 5);
    EXPECT_GE(h, 1);
    std::vector<int16_t> canaux;
    // A pipe takes a pair, named by its first channel. With 8 outputs the pairs are 1, 3, 5 and 7;
    // 5 is taken, so 1, 3 and 7 remain, in that order. canal is both input and output, so it goes
    // back to 0 before each call.
    for (int i = 0; i < 3; ++i) {
        canal = 0;
        int32_t autre = 0;
        ASSERT_NE(carte->TOOLAllocatePipeEx(2, canal, 8, 0, 64, 0, 0, 0, 0, autre), 0);
        canaux.push_back(canal);
    }
    EXPECT_EQ(canaux, (std::vector<int16_t>{1, 3, 7}));
    canal = 0;
    EXPECT_EQ(carte->TOOLAllocatePipeEx(2, canal, 8, 0, 64, 0, 0, 0, 0, h), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::AucuneSortieLibre);
    // h must still name the pipe on pair 5: the refused call above was given the same variable and
    // has to leave it alone. Getting channel 5 from the next allocation confirms which pipe was
    // released.
    ASSERT_NE(carte->TOOLReleasePipe(h, 0), 0);
    canal = 0;
    EXPECT_NE(carte->TOOLAllocatePipeEx(2, canal, 8, 0, 64, 0, 0, 0, 0, h), 0);
    EXPECT_EQ(canal, 5);
}

TEST_F(CarteTest, LesRefusScriptesDonnentLeurCodeOuAucun) {
    // Two allocations in a row fail with -15605, then the third goes through. The stream start is
    // scripted with code 0: it returns 0 while the last error is 0 too, so a caller cannot count
    // on a code for a refusal.
    carte->FailNext(QStringLiteral("TOOLAllocatePipeEx"), -15605, 2);
    carte->FailNext(QStringLiteral("TOOLStreamStart"), 0);
    int16_t canal = 0;
    int32_t h = 0;
    EXPECT_EQ(carte->TOOLAllocatePipeEx(2, canal, 24, 0, 64, 0, 0, 0, 0, h), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), -15605);
    EXPECT_EQ(carte->TOOLAllocatePipeEx(2, canal, 23, 0, 64, 0, 0, 0, 0, h), 0);
    ASSERT_NE(carte->TOOLAllocatePipeEx(2, canal, 22, 0, 64, 0, 0, 0, 0, h), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), 0);
    EXPECT_EQ(carte->TOOLStreamStart(h, 0, 1), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), 0);
}

TEST_F(CarteTest, LeTexteDUneErreurNeDepassePasLeTamponDonne) {
    char tampon[16];
    // The # filling shows how far the call writes. Given a size of 8, it leaves 8 characters of
    // cut text and no closing NUL, so the check reads by length and byte 8 must still be #.
    std::memset(tampon, '#', sizeof tampon);
    char autre[8] = {};
    ASSERT_NE(carte->TOOLGetErrorString(CodesCarte::AucuneSortieLibre, 8, tampon, autre), 0);
    EXPECT_EQ(std::string(tampon, 8), "No audio");
    EXPECT_EQ(tampon[8], '#');
    char large[512];
    ASSERT_NE(carte->TOOLGetErrorString(CodesCarte::NiveauMateriel, 512, large, autre), 0);
    EXPECT_STREQ(large, "The level is managed by the card's own settings");
}

TEST_F(CarteTest, LesHorlogesAccepteesSontReluesParLaPoigneeDeChaquePipe) {
    const int32_t a = PipeSortie();
    const int32_t b = PipeSortie();
    EXPECT_EQ(carte->TOOLPipeSetClockEx(a, 0, 6, 0, 0), 0); // no word clock on this card
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::HorlogeInvalide);
    ASSERT_NE(carte->TOOLPipeSetClockEx(a, 0, 4, 0, 0), 0);
    // The two pipes get different clocks, so a value kept once for the whole card would be noticed
    // when they are read back.
    ASSERT_NE(carte->TOOLPipeSetClockEx(b, 0, 44100, 0, 0), 0);
    int16_t genre = -1;
    int32_t present = -1, valeur = -1;
    ASSERT_NE(carte->TOOLPipeGetClock(a, 0, genre, present, valeur), 0);
    EXPECT_EQ(std::tuple(genre, present, valeur), std::tuple(int16_t(0), 1, 48000));
    ASSERT_NE(carte->TOOLPipeGetClock(b, 0, genre, present, valeur), 0);
    EXPECT_EQ(valeur, 44100);
    // The pipe goes in the first argument; another pipe's handle in the second is refused.
    EXPECT_EQ(carte->TOOLPipeGetClock(a, b, genre, present, valeur), 0);
    EXPECT_NE(carte->TOOLPipeDefineDigitalOutput(a, 2), 0);
    EXPECT_EQ(carte->TOOLPipeDefineDigitalOutput(a, 3), 0);
    const int32_t in = PipeEntree();
    EXPECT_NE(carte->TOOLPipeDefineDigitalInput(in, 65), 0);
    EXPECT_EQ(carte->TOOLPipeDefineDigitalInput(a, 65), 0); // not a record pipe
}

TEST_F(CarteTest, LeNiveauDuPipeEstLaSommeNumeriqueEtAnalogiqueEtLeVuLeMesure) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("niveau.wav"), sons_test::Constant(0.5f, 2.0));
    // The third argument chooses between two levels, which add in decibels: left -3 - 3 = -6,
    // right -3 - 9 = -12. Reading level 1 gives its own -3 and -9, not the sum.
    ASSERT_NE(carte->TOOLPipeSetLevel(h, 0, 0, -3.0f, -3.0f), 0);
    ASSERT_NE(carte->TOOLPipeSetLevel(h, 0, 1, -3.0f, -9.0f), 0);
    float g = 0, d = 0;
    ASSERT_NE(carte->TOOLPipeGetLevel(h, 0, 1, g, d), 0);
    EXPECT_EQ(std::pair(g, d), std::pair(-3.0f, -9.0f));
    ASSERT_NE(Charge(h, 1, f, 0), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(500);
    const auto s = Sortie(h);
    // -6 dB is a factor of about 0.501, so 0.5 becomes about 0.251; the right side at -12 dB gives
    // about 0.126. The sample is taken at 400 ms of the 500 rendered, well after the start.
    EXPECT_NEAR(s.at(size_t(2 * Trames(400))), 0.5f * std::pow(10.0f, -6.0f / 20.0f), 1e-3);
    EXPECT_NEAR(s.at(size_t(2 * Trames(400) + 1)), 0.5f * std::pow(10.0f, -12.0f / 20.0f), 1e-3);
    float vg = 0, vd = 0, cg = 0, cd = 0;
    ASSERT_NE(carte->TOOLPipeGetVuMeter(h, 0, vg, vd, cg, cd), 0);
    // 0.5 is about -6.02 dB, so the meter should read near -12.02 on the left and -18.02 on the
    // right: it measures the sound with the levels applied.
    EXPECT_NEAR(vg, 20.0f * std::log10(0.5f) - 6.0f, 0.1);
    EXPECT_NEAR(vd, 20.0f * std::log10(0.5f) - 12.0f, 0.1);
}

TEST_F(CarteTest, UneCarteDontLesNiveauxSontMaterielsLesRefuseAvecSonCode) {
    CardProfile p = defaultCardProfile();
    p.levelsByHardware = true;
    Demarre(p);
    const int32_t h = PipeSortie();
    EXPECT_EQ(carte->TOOLPipeSetLevel(h, 0, 0, -3.0f, -3.0f), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::NiveauMateriel);
}

TEST_F(CarteTest, UnMasqueOuUnePoigneeInconnusSontRefuses) {
    const int32_t h = PipeSortie(8);
    const QString f = Ecrit(QStringLiteral("court.wav"), sons_test::Constant(0.5f, 0.5));
    // The mask has one bit per stream: 8 streams use bits 0 to 7, values 1 to 128, and 256 is bit
    // 8.
    EXPECT_EQ(Charge(h, 256, f, 0), 0); // stream 8 of an 8-stream pipe
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::FluxInvalide);
    // 3 names streams 0 and 1 together, while a file is loaded on a single stream.
    EXPECT_EQ(Charge(h, 3, f, 0), 0);
    EXPECT_EQ(Charge(h + 10, 1, f, 0), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::PipeInvalide);
    EXPECT_EQ(Charge(h, 1, dossier.filePath(QStringLiteral("absent.wav")), 0), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::FichierIntrouvable);
    int32_t u[8], frequence = 0, duree = 0;
    ASSERT_NE(carte->TOOLFileInfo(f, 10, u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], frequence, duree),
              0);
    EXPECT_EQ(frequence, 48000);
    // The length is in milliseconds: the file holds 0.5 s.
    EXPECT_EQ(duree, 500);
}

TEST_F(CarteTest, LaDureeDUnFichierSuitSesChangements) {
    PipeSortie();
    const QString f = Ecrit(QStringLiteral("change.wav"), sons_test::Constant(0.5f, 0.5));
    // -1 stands for a refused call, so a missing file cannot pass for one of length 0.
    const auto duree = [&] {
        int32_t u[8], frequence = 0, d = -1;
        if (carte->TOOLFileInfo(f, 10, u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], frequence, d) == 0)
            return int32_t(-1);
        return d;
    };
    EXPECT_EQ(duree(), 500);
    // Asked twice without a change, so a repeated question is covered before the file is
    // rewritten.
    EXPECT_EQ(duree(), 500);
    // The same name written again with another length: the new length, not the one learnt before.
    Ecrit(QStringLiteral("change.wav"), sons_test::Constant(0.5f, 1.25));
    EXPECT_EQ(duree(), 1250);
    ASSERT_TRUE(QFile::remove(f));
    // A removed file is refused even though its length was given a moment before.
    EXPECT_EQ(duree(), -1);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::FichierIntrouvable);
}
