// Where each output pipe plays: its own pair of channels of a multichannel device, or a device of its
// own; a device short of channels refuses the pipe with a logged error. The engine here lists the
// offline device after the null device, and the card opens it through its profile as it would a card.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/soundcard/engine_card_tools.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace soundcard;

namespace {

// The tests drive the card through an engine with two devices and read back which channels of the
// offline one carry the sound. Demarre builds the engine and the card from a profile, Pipe
// allocates the output of a pair, Joue plays a constant stereo file on it, and Canaux renders and
// returns one level per channel. They are called in that order, since a device is looked up as
// opened only once a pipe has needed it. The two constants are positions in the engine's device
// list, used both in the profiles and to find the opened device again.
constexpr int kNul = 0;
constexpr int kHorsLigne = 1;

class RoutageCarteTest : public ::testing::Test {
protected:
    // The second argument caps what the offline device can offer: 8 holds the four pairs, 4 only
    // the first two.
    void Demarre(CardProfile profil, int canauxHorsLigne = 8) {
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 0;
        o.clock = &horloge;
        o.offlineChannels = canauxHorsLigne;
        engine = std::make_unique<audioengine::Engine>(o);
        carte = std::make_unique<EngineCardTools>(*engine, std::move(profil));
        // The card's messages land in the fixture's journal, where the refusal test counts them.
        carte->setLog([this](const QString& t) { journal << t; });
        ASSERT_NE(carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0), 0);
        // A constant level makes a single sample enough to tell whether a channel carries the
        // file.
        ASSERT_TRUE(sons_test::EcritWavFlottant(dossier.filePath("c.wav"), sons_test::Constant(0.5f, 2)));
    }
    void TearDown() override {
        // The card goes first: it was built on the engine, and its log callback writes to the
        // journal, which is declared after it and would otherwise be destroyed before it.
        carte.reset();
        engine.reset();
    }
    // One entry per pair, in both lists. A channel of -1 leaves the placing to the profile; a
    // device of -1 on pairs 1 to 3 ends up, in these tests, beside pair 0 on its device.
    static CardProfile Profil(std::vector<int> peripheriques, std::vector<int> canaux = {-1, -1, -1, -1}) {
        CardProfile p = defaultCardProfile();
        p.pairDevices = std::move(peripheriques);
        p.pairChannels = std::move(canaux);
        return p;
    }
    // Allocates the pipe of a pair (first audio 2p + 1); its handle, 0 when refused.
    int32_t Pipe(int paire) {
        // Pairs 0, 1, 2 and 3 ask for first audios 1, 3, 5 and 7.
        int16_t canal = int16_t(2 * paire + 1);
        int32_t h = 0;
        return carte->TOOLAllocatePipeEx(2, canal, 4, 0, 64, 0, 0, 0, 0, h) ? h : 0;
    }
    // Plays the constant on stream 0 of the pipe.
    void Joue(int32_t h) {
        ASSERT_NE(
            carte->TOOLPlayFile(h, 1, dossier.filePath("c.wav"), 1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0.0f, 0),
            0);
        ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    }
    audioengine::OfflineDevice* HorsLigne() {
        // Null as long as no pipe has opened the device, which the last test uses as its proof.
        return dynamic_cast<audioengine::OfflineDevice*>(engine->openedDevice(kHorsLigne).get());
    }
    // The level each channel of the offline device carried after 100 ms.
    std::vector<float> Canaux() {
        auto* d = HorsLigne();
        // With no device the list is empty, so the size check in the test fails before a level is
        // read.
        if (!d) return {};
        d->setRecording(true);
        // Cleared just before rendering, so that only these 100 ms are measured.
        d->clearRecording();
        d->renderMs(100);
        std::vector<float> niveaux;
        for (int c = 0; c < d->channels(); ++c) {
            const auto v = d->recordedChannel(c);
            // The sample halfway, about 50 ms in, stands for the whole channel. -1 marks a channel
            // with nothing recorded, which no expected level can match.
            niveaux.push_back(v.empty() ? -1.0f : v[v.size() / 2]);
        }
        return niveaux;
    }

    QTemporaryDir dossier;
    // Declared before the engine, which keeps a pointer to it, and so destroyed after it.
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<EngineCardTools> carte;
    QStringList journal;
};

} // namespace

class RoutageParPaire : public RoutageCarteTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoutageParPaire, LesPipesDUnPeripheriqueMulticanalPartagentSonFluxChacunSurSaPaire) {
    Demarre(Profil({kHorsLigne, -1, -1, -1}));
    int32_t handles[4] = {};
    // All four pipes are open before one plays, so the silence expected on the other six channels
    // is that of attached pipes.
    for (int p = 0; p < 4; ++p)
        ASSERT_NE(handles[p] = Pipe(p), 0) << p;
    ASSERT_NE(HorsLigne(), nullptr);
    EXPECT_EQ(HorsLigne()->channels(), 8) << "one device stream covering the four pairs";
    EXPECT_EQ(HorsLigne()->attachedCount(), 4);
    const int paire = GetParam();
    Joue(handles[paire]);
    const auto niveaux = Canaux();
    ASSERT_EQ(niveaux.size(), 8u);
    // For pair 2, channels 4 and 5 give c / 2 == 2 and must carry 0.5; the others must be silent.
    for (int c = 0; c < 8; ++c)
        EXPECT_FLOAT_EQ(niveaux[size_t(c)], c / 2 == paire ? 0.5f : 0.0f) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(Paires, RoutageParPaire, ::testing::Values(0, 1, 2, 3));

TEST_F(RoutageCarteTest, UnPeripheriqueParPipeDonneAuPipeLesCanauxUnEtDeux) {
    // Pair 0 on the null device, pair 1 on a device of its own.
    Demarre(Profil({kNul, kHorsLigne, kNul, kNul}));
    const int32_t h1 = Pipe(1);
    ASSERT_NE(h1, 0);
    ASSERT_NE(HorsLigne(), nullptr);
    // Two channels are enough, as only pair 1 names this device: its first audio is 3, yet it
    // plays on channels 0 and 1 here.
    EXPECT_EQ(HorsLigne()->channels(), 2);
    Joue(h1);
    const auto niveaux = Canaux();
    ASSERT_EQ(niveaux.size(), 2u);
    EXPECT_FLOAT_EQ(niveaux[0], 0.5f);
    EXPECT_FLOAT_EQ(niveaux[1], 0.5f);
    ASSERT_NE(Pipe(0), 0);
    EXPECT_EQ(HorsLigne()->attachedCount(), 1) << "pair 0 is elsewhere";
}

TEST_F(RoutageCarteTest, DesPairesSurDeuxPeripheriquesSeRangentParPeripherique) {
    // Pairs 0 and 2 on the offline device, 1 and 3 on the null device: pair 2 takes channels 3-4.
    Demarre(Profil({kHorsLigne, kNul, kHorsLigne, kNul}));
    // Counted from 0 within the pair's own device: pair 2 comes after pair 0, pair 3 after pair 1,
    // hence 2 for both.
    EXPECT_EQ(carte->profile().pairFirstChannel(2), 2);
    EXPECT_EQ(carte->profile().pairFirstChannel(3), 2);
    EXPECT_EQ(carte->profile().channelsNeeded(soundcard::CardProfile::PairDevice{QString(), kHorsLigne}), 4);
    const int32_t h2 = Pipe(2);
    ASSERT_NE(h2, 0);
    // Only pair 2 has a pipe, yet the stream is already four channels wide: the width comes from
    // the profile, not from the pipes opened so far.
    EXPECT_EQ(HorsLigne()->channels(), 4);
    Joue(h2);
    const auto niveaux = Canaux();
    ASSERT_EQ(niveaux.size(), 4u);
    EXPECT_FLOAT_EQ(niveaux[0], 0.0f);
    EXPECT_FLOAT_EQ(niveaux[2], 0.5f);
    EXPECT_FLOAT_EQ(niveaux[3], 0.5f);
}

TEST_F(RoutageCarteTest, UnCanalChoisiPlaceLaPaireOuOnLeDit) {
    // First channel 6, counted from 0, puts pair 0 on the last two of the eight channels.
    Demarre(Profil({kHorsLigne, -1, -1, -1}, {6, -1, -1, -1}));
    const int32_t h0 = Pipe(0);
    ASSERT_NE(h0, 0);
    Joue(h0);
    const auto niveaux = Canaux();
    ASSERT_EQ(niveaux.size(), 8u);
    EXPECT_FLOAT_EQ(niveaux[0], 0.0f);
    EXPECT_FLOAT_EQ(niveaux[6], 0.5f);
    EXPECT_FLOAT_EQ(niveaux[7], 0.5f);
}

TEST_F(RoutageCarteTest, UnPeripheriqueAuxCanauxTropPeuNombreuxRefuseLePipeAvecUneErreurJournalisee) {
    // The profile would spread four pairs over eight channels, but the device has four: pairs 0
    // and 1 fit, pair 2 does not.
    Demarre(Profil({kHorsLigne, -1, -1, -1}), 4);
    ASSERT_NE(Pipe(0), 0);
    ASSERT_NE(Pipe(1), 0);
    EXPECT_EQ(HorsLigne()->channels(), 4);
    // Emptied here so that the single line expected below is the refusal's own.
    journal.clear();
    EXPECT_EQ(Pipe(2), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), CodesCarte::AucuneSortieLibre);
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].contains("gives 4 channels")) << journal[0].toStdString();
    EXPECT_TRUE(journal[0].contains("channels 5 and 6")) << journal[0].toStdString();
    EXPECT_EQ(HorsLigne()->attachedCount(), 2) << "the pipes already there keep playing";
}

TEST_F(RoutageCarteTest, SansPeripheriqueNommeLesPairesVontSurLeNulElargiAHuitCanaux) {
    Demarre(defaultCardProfile());
    // Pair 3 alone is allocated, and the null device still opens with room for all four pairs.
    ASSERT_NE(Pipe(3), 0);
    auto nul = engine->openedDevice(kNul);
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->channels(), 8);
    EXPECT_EQ(HorsLigne(), nullptr);
}
