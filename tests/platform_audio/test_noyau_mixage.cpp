// The render's inner mix: every sample scaled and added, whatever the count (the four-at-a-time body and
// the frames left over), and the peaks of each side taken from what was added.

#include "platform/audioengine/mix_kernel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using audioengine::MixScaled;

namespace {

struct Cas {
    int trames;
    float gain;
};

class NoyauMixage : public ::testing::TestWithParam<Cas> {};

TEST_P(NoyauMixage, AddsEverySampleScaledAndKeepsEachSidesPeak) {
    const Cas c = GetParam();
    std::vector<float> trames(size_t(c.trames) * 2), mix(size_t(c.trames) * 2 + 2, 0.25f);
    float attenduG = 0.1f, attenduD = 0.1f; // peaks already there stay when nothing louder comes
    for (int i = 0; i < c.trames; ++i) {
        // Left louder than right on odd frames and quieter on even ones, signs mixed.
        trames[2 * i] = (i % 2 ? 0.9f : -0.2f) * float(i + 1) / float(c.trames);
        trames[2 * i + 1] = (i % 2 ? 0.3f : -0.8f) * float(i + 1) / float(c.trames);
        attenduG = std::max(attenduG, std::fabs(trames[2 * i] * c.gain));
        attenduD = std::max(attenduD, std::fabs(trames[2 * i + 1] * c.gain));
    }
    float creteG = 0.1f, creteD = 0.1f;
    MixScaled(mix.data(), trames.data(), c.trames, c.gain, creteG, creteD);
    for (int i = 0; i < 2 * c.trames; ++i)
        ASSERT_FLOAT_EQ(mix[size_t(i)], 0.25f + trames[size_t(i)] * c.gain) << "sample " << i;
    // Nothing written past the frames given.
    EXPECT_EQ(mix[mix.size() - 2], 0.25f);
    EXPECT_EQ(mix[mix.size() - 1], 0.25f);
    EXPECT_FLOAT_EQ(creteG, attenduG);
    EXPECT_FLOAT_EQ(creteD, attenduD);
}

INSTANTIATE_TEST_SUITE_P(Comptes, NoyauMixage,
                         ::testing::Values(Cas{0, 1.0f}, Cas{1, 0.5f}, Cas{2, 2.0f}, Cas{3, 0.01f},
                                           Cas{4, 1.0f}, Cas{5, 0.7f}, Cas{128, 0.01f}, Cas{1023, 1.5f}));

TEST(NoyauMixage, ANanSampleIsMixedButNeverBecomesAPeak) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int place = 0; place < 8; ++place) {
        std::vector<float> trames(8, 0.5f), mix(8, 0.0f);
        trames[size_t(place)] = nan;
        float g = 0.0f, d = 0.0f;
        MixScaled(mix.data(), trames.data(), 4, 1.0f, g, d);
        EXPECT_FLOAT_EQ(g, 0.5f) << "NaN at " << place;
        EXPECT_FLOAT_EQ(d, 0.5f) << "NaN at " << place;
        EXPECT_TRUE(std::isnan(mix[size_t(place)]));
    }
}

} // namespace
