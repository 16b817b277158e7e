// Fade shapes, tempo without pitch change, and the file types a station plays.

#include "moteur_test.h"
#include "platform/audioengine/fades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using audioengine::FadeCurve;
using audioengine::PlayPlan;
using audioengine::StreamEvent;
using audioengine::StreamStatus;

namespace {
// One row serves fades in both directions: a fade-out is checked against the same gains read
// backwards, so its first quarter uses `troisQuarts`.
struct Forme {
    int code;
    // Gain of a fade-in at a quarter, half and three quarters of its length.
    double quart, moitie, troisQuarts;
};
// Worked out by hand from the documented shapes.
const Forme kFormes[] = {
    {0, 0.25, 0.5, 0.75},
    {1, 0.0046230, 0.0306546, 0.1770056}, // (1000^x - 1) / 999
    {2, 0.3826834, 0.7071068, 0.9238795}, // sin(x pi/2)
    {3, 0.1464466, 0.5, 0.8535534},       // (1 - cos(x pi)) / 2
    {7, 0.25, 0.5, 0.75},                 // unknown codes fade linearly
};
} // namespace

class FondusTest : public MoteurTest, public ::testing::WithParamInterface<Forme> {};

TEST_P(FondusTest, LaFondueEnEntreeSuitSaForme) {
    const Forme f = GetParam();
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 3)), nullptr));
    // The fade-in must be set before the start, and `play(true)` asks for it; the other tests in
    // this file start with `play(false)`.
    Flux().setFadeIn(4800, audioengine::fadeCurveFromCode(f.code));
    Flux().play(true);
    device->render(9600);
    const auto out = Sortie();
    EXPECT_EQ(out[0], 0.0f);
    // Samples are interleaved in stereo, so `2 * 1200` is the left sample a quarter of the way
    // through the 4800 frames. For code 1 it should be 0.5 * 0.0046230, about 0.0023.
    EXPECT_NEAR(out[size_t(2 * 1200)], 0.5 * f.quart, 1e-4);
    EXPECT_NEAR(out[size_t(2 * 2400)], 0.5 * f.moitie, 1e-4);
    EXPECT_NEAR(out[size_t(2 * 3600)], 0.5 * f.troisQuarts, 1e-4);
    EXPECT_FLOAT_EQ(out[size_t(2 * 4800)], 0.5f);
}

TEST_P(FondusTest, LaFondueEnSortieDUnArretEstLeMiroir) {
    const Forme f = GetParam();
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 3)), nullptr));
    Flux().play(false);
    device->render(1000);
    // A stop with a fade only begins here. The stream stays in `Stopping` until enough frames are
    // rendered, then becomes `Stopped`.
    EXPECT_EQ(Flux().stop(4800, audioengine::fadeCurveFromCode(f.code)),
              audioengine::Voice::StopResult::Fading);
    EXPECT_EQ(Flux().status(), StreamStatus::Stopping);
    device->render(9600);
    const auto out = Sortie();
    EXPECT_FLOAT_EQ(out[size_t(2 * 1000)], 0.5f);
    // The fade starts at output frame 1000, where the render had got to. A quarter of the way in,
    // the gain is that of a fade-in at three quarters: for code 1, 0.5 * 0.1770056, about 0.0885.
    EXPECT_NEAR(out[size_t(2 * (1000 + 1200))], 0.5 * f.troisQuarts, 1e-4);
    EXPECT_NEAR(out[size_t(2 * (1000 + 2400))], 0.5 * f.moitie, 1e-4);
    EXPECT_NEAR(out[size_t(2 * (1000 + 3600))], 0.5 * f.quart, 1e-4);
    EXPECT_EQ(sons_test::Crete(out, 2, 1000 + 4800, 4800), 0.0f);
    EXPECT_EQ(Flux().status(), StreamStatus::Stopped);
    // Events reach the test only once `Traite` has run, although the status has already changed.
    // The event carries the exact frame where the fade ended, 5800, not the end of the render.
    Traite();
    ASSERT_EQ(Evenements(StreamEvent::Stopped).size(), 1u);
    EXPECT_EQ(Evenements(StreamEvent::Stopped)[0].deviceFrame, 1000 + 4800);
}

TEST_P(FondusTest, LaFondueAvantLaFinSAcheveSurLePointDeFin) {
    const Forme f = GetParam();
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 3)), nullptr));
    Flux().setFadeOutBeforeEnd(4800, audioengine::fadeCurveFromCode(f.code));
    // The range ends at 48000 while the file lasts 144000 frames, so the fade has to follow the
    // end of the plan and not that of the file. It therefore begins at 48000 - 4800 = 43200.
    ASSERT_TRUE(Flux().prepare({0, 48000}));
    Flux().play(false);
    device->render(60000);
    const auto out = Sortie();
    // The last frame before the fade must still be at full level; a fade that began early would
    // show here.
    EXPECT_FLOAT_EQ(out[size_t(2 * 43199)], 0.5f);
    EXPECT_NEAR(out[size_t(2 * (43200 + 2400))], 0.5 * f.moitie, 1e-4);
    EXPECT_EQ(sons_test::Crete(out, 2, 48000, 12000), 0.0f);
}

// With no naming function, cases are numbered by their place in `kFormes`: case 4 is the row with
// code 7. Reordering the table renames the tests.
INSTANTIATE_TEST_SUITE_P(Formes, FondusTest, ::testing::ValuesIn(kFormes));

TEST_F(MoteurTest, UnSecondArretPendantLaFondueNeFaitQueLaRaccourcir) {
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 3)), nullptr));
    Flux().play(false);
    // Nothing has been rendered yet, so this fade covers output frames 0 to 9600.
    Flux().stop(9600, FadeCurve::Linear);
    device->render(4800);                  // half way: 0.25
    Flux().stop(48000, FadeCurve::Linear); // longer: ignored
    Flux().stop(2400, FadeCurve::Linear);  // shorter: from 0.25 down to 0 in 50 ms
    device->render(4800);
    const auto out = Sortie();
    // Halfway through the shortened fade, 0.25 has dropped to 0.125. Left alone, the first fade
    // would give 0.5 * (1 - 6000 / 9600) = 0.1875 here.
    EXPECT_NEAR(out[size_t(2 * (4800 + 1200))], 0.125, 1e-3);
    EXPECT_EQ(sons_test::Crete(out, 2, 4800 + 2400, 2400), 0.0f);
    Traite();
    // Three calls to `stop` still make one end, so one event.
    EXPECT_EQ(Evenements(StreamEvent::Stopped).size(), 1u);
}

// Tempo changes without pitch change; positions stay in file time.
class TempoTest : public MoteurTest, public ::testing::WithParamInterface<double> {};

TEST_P(TempoTest, LeTempoGardeLaHauteurEtDeplaceLesPositions) {
    const double ratio = GetParam();
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("la.wav", sons_test::Sinus(1000, 10)), nullptr));
    Flux().setTempo(ratio);
    Flux().setTrigger(1, 240000); // 5 s into the file
    Flux().play(false);
    device->render(48000 * 4);
    const auto out = Sortie();
    EXPECT_NEAR(sons_test::Frequence(out, 2, 48000, 48000, 96000), 1000.0, 5.0);
    // Positions count file time: after 4 s of output the stream is 3600 ms into the file at 0.9
    // and 4400 ms at 1.1.
    EXPECT_NEAR(engine->framesToMs(Flux().position()), 4000.0 * ratio, 40.0);
    // This brings the output to 12 s. The slower tempo needs 10000 / 0.9 = 11111 ms to finish, so
    // a shorter render would miss the `Done` event.
    device->render(48000 * 8);
    Traite();
    const auto d = Evenements(StreamEvent::Trigger);
    ASSERT_EQ(d.size(), 1u);
    // `deviceFrame` counts output time, so the division goes the other way from the position: the
    // 5 s mark sounds at about 5556 ms at 0.9 and 4545 ms at 1.1.
    EXPECT_NEAR(engine->framesToMs(d[0].deviceFrame), 5000.0 / ratio, 40.0);
    const auto fin = Evenements(StreamEvent::Done);
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_NEAR(engine->framesToMs(fin[0].deviceFrame), 10000.0 / ratio, 40.0);
    // The tone lasts as long as the tempo says, not longer.
    const int64_t finSortie = Trames(10000.0 / ratio);
    // The output is fetched again because `out` holds only the first 4 s. The 60 ms skipped exceed
    // the 40 ms allowed on the end, and the 500 ms checked still fit in the 12 s rendered.
    EXPECT_EQ(sons_test::Crete(Sortie(), 2, finSortie + Trames(60), Trames(500)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PlusMoinsDixPourCent, TempoTest, ::testing::Values(0.9, 1.1));

TEST_F(MoteurTest, UnRetourAuTempoNormalNeSautePasDeMorceau) {
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("la.wav", sons_test::Sinus(1000, 6)), nullptr));
    Flux().setTempo(1.1);
    Flux().play(false);
    device->render(48000);
    Flux().setTempo(1.0);
    device->render(48000 * 2);
    const auto out = Sortie();
    // The window opens at 1.5 s, half a second after the tempo changes, and so measures settled
    // sound.
    EXPECT_NEAR(sons_test::Frequence(out, 2, 48000, 48000 * 3 / 2, 48000), 1000.0, 5.0);
    // The first second of output used 1100 ms of the file and the next two used 2000 ms. Material
    // dropped or repeated at the change would move this sum.
    EXPECT_NEAR(engine->framesToMs(Flux().position()), 1100.0 + 2000.0, 40.0);
}

// The file types a station plays, each decoded and resampled to the engine's rate.
struct Format {
    // Becomes the test's name as well as its failure message, so it must be unique and acceptable
    // to GoogleTest.
    const char* nom;
    const char* extension;
    QStringList options; // ffmpeg options; empty: a 16-bit WAV written by hand
    // Rate of the source WAV; the 44100 rows make the engine resample to 48000.
    int rate;
};

class FormatsTest : public MoteurTest, public ::testing::WithParamInterface<Format> {};

TEST_P(FormatsTest, ChaqueFormatSeDecodeALaBonneHauteurEtDuree) {
    const Format fmt = GetParam();
    Demarre();
    const QString wav = Fichier("source.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(1000, 3, 0.5, fmt.rate)));
    QString f = wav;
    if (!fmt.options.isEmpty()) {
        f = Fichier(QStringLiteral("son.") + fmt.extension);
        ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, f, fmt.options)) << fmt.nom;
    }
    QString erreur;
    ASSERT_TRUE(Flux().load(f, &erreur)) << fmt.nom << " " << erreur.toStdString();
    // The 80 ms leave room for the delay and padding that lossy codecs add.
    EXPECT_NEAR(engine->framesToMs(Flux().duration()), 3000.0, 80.0) << fmt.nom;
    Flux().play(false);
    // One second more than the sound lasts, so that the end is reached and `Done` is raised.
    device->render(48000 * 4);
    const auto out = Sortie();
    EXPECT_NEAR(sons_test::Frequence(out, 2, 48000, 24000, 48000), 1000.0, 2.0) << fmt.nom;
    EXPECT_NEAR(sons_test::Crete(out, 2, 24000, 48000), 0.5f, 0.05f) << fmt.nom;
    Traite();
    ASSERT_EQ(Evenements(StreamEvent::Done).size(), 1u) << fmt.nom;
    EXPECT_NEAR(engine->framesToMs(Evenements(StreamEvent::Done)[0].deviceFrame), 3000.0, 80.0) << fmt.nom;
}

// ffmpeg cannot tell the container from the names `s48` and `s44`, hence `-f mp2`. These are plain
// Layer II streams, not files made by `CardFileWriter`.
INSTANTIATE_TEST_SUITE_P(
    Types, FormatsTest,
    ::testing::Values(Format{"wav48", "wav", {}, 48000}, Format{"wav44", "wav", {}, 44100},
                      Format{"mp3", "mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 44100},
                      Format{"s48", "s48", {"-c:a", "mp2", "-b:a", "256k", "-f", "mp2"}, 48000},
                      Format{"s44", "s44", {"-c:a", "mp2", "-b:a", "256k", "-f", "mp2"}, 44100},
                      Format{"wma", "wma", {"-c:a", "wmav2", "-b:a", "128k"}, 44100},
                      Format{"flac", "flac", {"-c:a", "flac"}, 44100},
                      Format{"ogg", "ogg", {"-c:a", "libvorbis", "-q:a", "5"}, 44100}),
    [](const auto& info) { return std::string(info.param.nom); });

struct Recherche {
    const char* nom;
    const char* extension;
    QStringList options;
    int rate;
    // Largest error allowed on the moment the burst comes out, in either direction.
    double toleranceMs;
};

class RechercheTest : public MoteurTest, public ::testing::WithParamInterface<Recherche> {};

// Index of the first frame louder than -40 dB, or -1.
static int64_t Attaque(const std::vector<float>& out, int64_t from = 0) {
    // Only the left channel is looked at. `from` and the result are frames, hence the doubled
    // index, and a `from` past the end gives -1.
    for (int64_t i = from; size_t(2 * i) < out.size(); ++i)
        if (std::fabs(out[size_t(2 * i)]) > 0.01f) return i;
    return -1;
}

TEST_P(RechercheTest, UnDepartEnCoursDeFichierTombeJuste) {
    // A burst near 6 s; the sound starts 500 ms before it: the burst must come out at 500 ms. Where
    // the burst lies in the encoded file (codecs add their delay) is read from ffmpeg's own decoding.
    const Recherche r = GetParam();
    Demarre();
    const QString wav = Fichier("source.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Salve(10, 6.0, 0.2, 1000, r.rate)));
    QString f = wav;
    if (!r.options.isEmpty()) {
        f = Fichier(QStringLiteral("son.") + r.extension);
        ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, f, r.options));
    }
    // The same threshold finds the burst in ffmpeg's decoding and in the engine's output, so a
    // soft attack shifts both alike and cancels out.
    const int64_t salve = Attaque(sons_test::DecodeFfmpeg(f).samples);
    // Stops the test if no burst was found (-1) or if noise came first. It also keeps the seek
    // below from going negative.
    ASSERT_GT(salve, Trames(5900));
    ASSERT_TRUE(Flux().load(f, nullptr));
    // A burst found at frame 288000 means a start at 264000, and the burst is then due 24000
    // frames into the output.
    ASSERT_TRUE(Flux().seek(salve - Trames(500)));
    Flux().play(false);
    device->render(48000);
    const int64_t premier = Attaque(Sortie());
    ASSERT_GE(premier, 0);
    EXPECT_NEAR(engine->framesToMs(premier), 500.0, r.toleranceMs) << r.nom;
}

// One millisecond is 48 output frames, while a 1152-sample codec frame lasts 24 to 26 ms. A seek
// that merely landed on a codec frame boundary could miss by far more than the tolerance.
INSTANTIATE_TEST_SUITE_P(
    Types, RechercheTest,
    ::testing::Values(Recherche{"wav48", "wav", {}, 48000, 1.0}, Recherche{"wav44", "wav", {}, 44100, 1.0},
                      Recherche{"s48", "s48", {"-c:a", "mp2", "-b:a", "256k", "-f", "mp2"}, 48000, 1.0},
                      Recherche{"mp3", "mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 44100, 1.0}),
    [](const auto& info) { return std::string(info.param.nom); });

// Long periods hold several of the envelope's spans: a gain ramp, then a stop fade that ends inside a
// period, give every frame the gain the shapes say, and nothing after the fade's end.
TEST_F(MoteurTest, EnveloppeExacteSurDesPeriodesLongues) {
    Demarre(1, 1024);
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 3)), nullptr));
    Flux().play(false);
    device->render(1000);
    Flux().setGainDb(-6.0f, 700); // a ramp that ends inside the next period
    device->render(2048);
    ASSERT_EQ(Flux().stop(1500, FadeCurve::Linear), audioengine::Voice::StopResult::Fading);
    device->render(4096);
    const auto out = Sortie();
    // -6 dB is a factor of about 0.5012, so the level settles at about 0.2506.
    const float fin = 0.5f * std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_FLOAT_EQ(out[size_t(2 * 999)], 0.5f);
    // The ramp covers output frames 1000 to 1700, so the level must hold from there until the stop
    // at 3048. `ASSERT_NEAR` ends the test at the first bad frame instead of reporting hundreds.
    for (int64_t i = 1000 + 700; i < 3048; ++i)
        ASSERT_NEAR(out[size_t(2 * i + 1)], fin, 1e-5) << i;
    // The stop fade multiplies the gain already in place: at `i` = 750 the linear shape gives 0.5,
    // so about 0.1253 is expected.
    for (int64_t i = 0; i < 1500; ++i)
        ASSERT_NEAR(out[size_t(2 * (3048 + i))],
                    fin * audioengine::fadeOutGain(FadeCurve::Linear, float(i) / 1500.0f), 1e-5)
            << i;
    // From the fade's end at frame 4548, the 2596 frames left must be exactly zero.
    EXPECT_EQ(sons_test::Crete(out, 2, 3048 + 1500, 4096 - 1500), 0.0f);
    EXPECT_EQ(Flux().status(), StreamStatus::Stopped);
}
