// Where recordings take their sound from: the ring between a capture thread and the writer, the null
// input's test tone on the engine's clock, and the input device list.

#include "moteur_test.h"
#include "platform/audioengine/capture.h"
#include "platform/audioengine/sample_ring.h"

#include <thread>

namespace {

std::vector<float> Suite(int debut, int trames) {
    std::vector<float> v;
    for (int i = 0; i < trames; ++i) {
        v.push_back(float(debut + i));
        v.push_back(-float(debut + i));
    }
    return v;
}

} // namespace

TEST(AnneauEchantillons, RendLesTramesDansLOrdreEnFaisantLeTourEtCompteCeQuIlNePeutGarder) {
    audioengine::SampleRing anneau(6); // room for 8
    ASSERT_EQ(anneau.capacity(), 8);
    EXPECT_EQ(anneau.write(Suite(0, 5).data(), 5), 5);
    std::vector<float> lu(16);
    EXPECT_EQ(anneau.read(lu.data(), 3), 3);
    EXPECT_EQ(std::vector<float>(lu.begin(), lu.begin() + 6), Suite(0, 3));
    // Past the end of the storage: 2 left + 6 new fill the 8; the last 2 are dropped and counted.
    EXPECT_EQ(anneau.write(Suite(5, 8).data(), 8), 6);
    EXPECT_EQ(anneau.dropped(), 2u);
    EXPECT_EQ(anneau.available(), 8);
    EXPECT_EQ(anneau.read(lu.data(), 16), 8);
    EXPECT_EQ(lu, Suite(3, 8));
    EXPECT_EQ(anneau.read(lu.data(), 16), 0);
}

TEST(AnneauEchantillons, UnProducteurEtUnConsommateurSurDeuxFilsNePerdentNiNeMelangentRien) {
    audioengine::SampleRing anneau(256);
    constexpr int kTotal = 200000;
    std::thread producteur([&anneau] {
        for (int fait = 0; fait < kTotal;) {
            const int n = std::min(64, kTotal - fait);
            const auto bloc = Suite(fait, n);
            int pose = 0;
            while (pose < n) {
                // Only what fits: the test's producer retries instead of dropping.
                const int room = anneau.capacity() - anneau.available();
                const int k = std::min(room, n - pose);
                if (k > 0)
                    pose += anneau.write(bloc.data() + 2 * pose, k);
                else
                    std::this_thread::yield();
            }
            fait += n;
        }
    });
    std::vector<float> lu(2 * 100);
    int attendu = 0;
    bool enOrdre = true;
    while (attendu < kTotal) {
        const int n = anneau.read(lu.data(), 100);
        for (int i = 0; i < n; ++i, ++attendu)
            enOrdre =
                enOrdre && lu[size_t(2 * i)] == float(attendu) && lu[size_t(2 * i + 1)] == -float(attendu);
        if (n == 0) std::this_thread::yield();
    }
    producteur.join();
    EXPECT_TRUE(enOrdre);
    EXPECT_EQ(anneau.dropped(), 0u);
}

class EntreeTest : public MoteurTest {
protected:
    void SetUp() override { Demarre(); }
};

TEST_F(EntreeTest, LEntreeNulleDonneUnSonAuRythmeDeLHorlogeEtRienQuandElleSArrete) {
    const auto entrees = engine->inputDevices();
    ASSERT_EQ(entrees.size(), 1); // no real devices here: the null input only
    EXPECT_EQ(engine->inputDeviceIndex(QStringLiteral("Null input (test tone)")), 0);
    EXPECT_EQ(engine->inputDeviceIndex(QStringLiteral("ALSA: absent")), -1);
    QString pourquoi;
    EXPECT_EQ(engine->openInputDevice(1, 0, &pourquoi), nullptr);
    EXPECT_FALSE(pourquoi.isEmpty());

    auto entree = engine->openInputDevice(0, 0, &pourquoi);
    ASSERT_NE(entree, nullptr);
    std::vector<float> lu(size_t(48000) * 2);
    EXPECT_EQ(entree->read(lu.data(), 48000), 0); // the clock stands still
    horloge.advanceMs(500);
    const int n = entree->read(lu.data(), 48000);
    EXPECT_EQ(n, 24000);
    lu.resize(size_t(n) * 2);
    EXPECT_NEAR(sons_test::Frequence(lu, 2, 48000, 0, n), 1000.0, 2.0);
    EXPECT_NEAR(sons_test::Crete(lu, 2, 0, n), 0.5f, 0.01f);
    entree->stop();
    horloge.advanceMs(500);
    EXPECT_EQ(entree->read(lu.data(), 48000), 0);
}
