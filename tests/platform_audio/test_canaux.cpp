// Multichannel devices: each output on its own pair of channels, the one-channel device, widening an
// open device, and the offline device listed by the engine for tests. A mono sound plays at its own
// level on both sides.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/offline_device.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace audioengine;

namespace {

// The engine runs on a clock that no test here moves; sound advances only when a test renders its
// device.
class CanauxTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions o;
        o.realDevices = false;
        // No decoder worker runs beside the test.
        o.decoderThreads = 0;
        o.clock = &horloge;
        // Lets the engine list an offline device of six channels; the devices that tests build
        // themselves choose their own count.
        o.offlineChannels = 6;
        engine = std::make_unique<Engine>(o);
        // The two levels differ, and both they and their sum are exact in binary, so a reading
        // tells which output reached a channel.
        ASSERT_TRUE(sons_test::EcritWavFlottant(Fichier("a.wav"), sons_test::Constant(0.25f, 1)));
        ASSERT_TRUE(sons_test::EcritWavFlottant(Fichier("b.wav"), sons_test::Constant(0.5f, 1)));
    }
    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }
    // An output of one stream playing the file.
    std::unique_ptr<Mixer> Sortie(const QString& fichier) {
        // The stream is started before any device takes the mixer. Tests declare the mixer after
        // the device, so it is destroyed first: they detach it by hand before that.
        auto m = std::make_unique<Mixer>(*engine, 1, fichier);
        EXPECT_TRUE(m->stream(0).load(Fichier(fichier), nullptr));
        m->stream(0).play(false);
        return m;
    }
    // The level a channel carried in the middle of what was recorded.
    static float Niveau(const OfflineDevice& d, int canal) {
        // The middle sample keeps clear of both ends of the recording. An empty recording gives
        // -1, which matches no expected level, so it cannot pass for silence.
        const auto v = d.recordedChannel(canal);
        return v.empty() ? -1.0f : v[v.size() / 2];
    }

    QTemporaryDir dossier;
    ManualClock horloge;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(CanauxTest, ChaqueSortieVaSurSaPaireEtLesAutresCanauxRestentMuets) {
    OfflineDevice d(*engine, 128, 6);
    d.setRecording(true);
    auto a = Sortie("a.wav");
    auto b = Sortie("b.wav");
    // The last argument is the first channel of the pair, counted from 0: 4 means channels 4 and
    // 5.
    ASSERT_TRUE(d.attach(a.get(), {}, 4));
    ASSERT_TRUE(d.attach(b.get(), {}, 0));
    d.renderMs(100);
    EXPECT_FLOAT_EQ(Niveau(d, 0), 0.5f);
    EXPECT_FLOAT_EQ(Niveau(d, 1), 0.5f);
    EXPECT_FLOAT_EQ(Niveau(d, 2), 0.0f);
    EXPECT_FLOAT_EQ(Niveau(d, 3), 0.0f);
    EXPECT_FLOAT_EQ(Niveau(d, 4), 0.25f);
    EXPECT_FLOAT_EQ(Niveau(d, 5), 0.25f);
    // The mix interleaves all six channels, silent ones included: 100 ms at 48 kHz is 4800 frames,
    // so 28800 samples. That is 37.5 periods of 128, so the length must not be rounded to whole
    // periods.
    EXPECT_EQ(d.recordedMix().size(), size_t(engine->msToFrames(100)) * 6);
    d.detach(a.get());
    d.detach(b.get());
}

TEST_F(CanauxTest, DeuxSortiesSurLaMemePaireSAdditionnent) {
    OfflineDevice d(*engine, 128, 4);
    d.setRecording(true);
    auto a = Sortie("a.wav");
    auto b = Sortie("b.wav");
    ASSERT_TRUE(d.attach(a.get(), {}, 2));
    ASSERT_TRUE(d.attach(b.get(), {}, 2));
    d.renderMs(50);
    // 0.25 + 0.5: the second output adds to the first instead of replacing it.
    EXPECT_FLOAT_EQ(Niveau(d, 2), 0.75f);
    EXPECT_FLOAT_EQ(Niveau(d, 0), 0.0f);
    d.detach(a.get());
    d.detach(b.get());
}

TEST_F(CanauxTest, UnePaireQuiDepasseLesCanauxEstRefusee) {
    OfflineDevice d(*engine, 128, 4);
    auto a = Sortie("a.wav");
    // A pair needs its first channel and the next one: from 3 it would need index 4, while the
    // last index is 3.
    EXPECT_FALSE(d.attach(a.get(), {}, 3)) << "channels 4 and 5 of a four-channel device";
    EXPECT_FALSE(d.attach(a.get(), {}, 4));
    EXPECT_FALSE(d.attach(a.get(), {}, -2));
    // A refused attach leaves nothing behind, so the same mixer can still be attached at 2 just
    // below.
    EXPECT_EQ(d.attachedCount(), 0);
    EXPECT_TRUE(d.attach(a.get(), {}, 2));
    d.detach(a.get());
}

TEST_F(CanauxTest, UnPeripheriqueMonoRecoitLaDemiSommeDesDeuxCotes) {
    OfflineDevice d(*engine, 128, 1);
    d.setRecording(true);
    // Left 0.4, right 0.2.
    sons_test::Signal s;
    // Interleaved stereo, 48000 frames; unequal sides tell a half sum from a copy of one side.
    for (int i = 0; i < 48000; ++i) {
        s.samples.push_back(0.4f);
        s.samples.push_back(0.2f);
    }
    ASSERT_TRUE(sons_test::EcritWavFlottant(Fichier("lr.wav"), s));
    auto a = Sortie("lr.wav");
    // With a single channel, only channel 0 can be the start; both sides are folded into it.
    EXPECT_FALSE(d.attach(a.get(), {}, 2));
    ASSERT_TRUE(d.attach(a.get(), {}, 0));
    d.renderMs(50);
    // (0.4 + 0.2) / 2 = 0.3; the tolerance is there because these values are not exact in binary.
    EXPECT_NEAR(Niveau(d, 0), 0.3f, 1e-6);
    d.detach(a.get());
}

TEST_F(CanauxTest, ElargirGardeLesSortiesEnPlaceEtAccueilleLesNouvelles) {
    OfflineDevice d(*engine, 128, 2);
    d.setRecording(true);
    auto a = Sortie("a.wav");
    auto b = Sortie("b.wav");
    ASSERT_TRUE(d.attach(a.get(), {}, 0));
    EXPECT_FALSE(d.attach(b.get(), {}, 2));
    // Widened while the first output is attached, which must stay on channels 0 and 1 without
    // being attached again.
    ASSERT_TRUE(d.widen(4, nullptr));
    EXPECT_EQ(d.channels(), 4);
    EXPECT_TRUE(d.running());
    ASSERT_TRUE(d.attach(b.get(), {}, 2));
    EXPECT_TRUE(d.widen(2, nullptr)) << "never fewer";
    EXPECT_EQ(d.channels(), 4);
    // The levels below then come only from what the four-channel device renders.
    d.clearRecording();
    d.renderMs(50);
    EXPECT_FLOAT_EQ(Niveau(d, 0), 0.25f);
    // Channel 3 is the right side of the pair that starts at 2, the one refused before widening.
    EXPECT_FLOAT_EQ(Niveau(d, 3), 0.5f);
    d.detach(a.get());
    d.detach(b.get());
}

TEST_F(CanauxTest, LeMoteurListeLePeripheriqueHorsLigneApresLeNulEtLOuvreAvecLesCanauxDemandes) {
    const auto liste = engine->outputDevices();
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0].kind, DeviceInfo::Null);
    EXPECT_EQ(liste[1].kind, DeviceInfo::Offline);
    EXPECT_EQ(liste[1].channels, 6);
    EXPECT_EQ(engine->nullDeviceIndex(), 0);
    // Listing a device does not open it.
    EXPECT_EQ(engine->openedDevice(1), nullptr);

    QString erreur;
    auto d = engine->openOutputDevice(1, &erreur, 4);
    ASSERT_TRUE(d) << erreur.toStdString();
    EXPECT_EQ(d->channels(), 4);
    EXPECT_EQ(engine->openedDevice(1), d);
    // Asked for more: the same device, widened up to what it gives.
    EXPECT_EQ(engine->openOutputDevice(1, &erreur, 10), d);
    // Ten were asked for, but the listed device has six; a later request for two does not narrow
    // it, as other users may rely on the wider layout.
    EXPECT_EQ(d->channels(), 6);
    EXPECT_EQ(engine->openOutputDevice(1, &erreur, 2), d);
    EXPECT_EQ(d->channels(), 6);
}

namespace {

// Root mean square of a channel over its middle half, in dBFS.
double NiveauEfficaceDb(const std::vector<float>& v) {
    // Only the middle half counts, leaving out the start and end. For 800 ms at 48 kHz that is
    // frames 9600 to 28800, or 176 whole periods of 440 Hz, so no partial period skews the mean.
    // Taking 10 log10 of the mean square equals 20 log10 of its root.
    double somme = 0;
    const size_t debut = v.size() / 4, fin = v.size() * 3 / 4;
    for (size_t i = debut; i < fin; ++i)
        somme += double(v[i]) * double(v[i]);
    return 10.0 * std::log10(somme / double(fin - debut));
}

struct CasMono {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* nom;
    int frequenceEchantillons;
    bool seize; // 16-bit PCM, else 32-bit float
};

class MonoTest : public CanauxTest, public ::testing::WithParamInterface<CasMono> {};

} // namespace

// The file's own level on each side: a tone at half scale (-9.03 dBFS RMS), not 3 dB under it.
TEST_P(MonoTest, UnSonMonoSEntendASonNiveauDesDeuxCotes) {
    const CasMono cas = GetParam();
    const sons_test::Signal s = sons_test::Sinus(440, 1.0, 0.5, cas.frequenceEchantillons, 1);
    const QString nom = QStringLiteral("mono.wav");
    ASSERT_TRUE(cas.seize ? sons_test::EcritWav16(Fichier(nom), s)
                          : sons_test::EcritWavFlottant(Fichier(nom), s));
    // The RMS of a sine is its peak divided by the square root of 2.
    const double attendu = 20.0 * std::log10(0.5 / std::sqrt(2.0));
    OfflineDevice d(*engine, 128, 2);
    d.setRecording(true);
    auto a = Sortie(nom);
    ASSERT_TRUE(d.attach(a.get(), {}, 0));
    d.renderMs(800);
    // A tenth of a dB leaves room for conversion and rounding, yet is far too tight for a 3 dB
    // drop to pass.
    EXPECT_NEAR(NiveauEfficaceDb(d.recordedChannel(0)), attendu, 0.1);
    EXPECT_NEAR(NiveauEfficaceDb(d.recordedChannel(1)), attendu, 0.1);
    d.detach(a.get());
}

// One case is already at the engine's rate in float; the other also goes through 16-bit samples
// and a rate change from 8 kHz.
INSTANTIATE_TEST_SUITE_P(Fichiers, MonoTest,
                         ::testing::Values(CasMono{"Flottant48k", 48000, false},
                                           CasMono{"Pcm16a8k", 8000, true}),
                         [](const ::testing::TestParamInfo<CasMono>& i) { return std::string(i.param.nom); });
