// The decoded frames' ring: what is read is always what was written, in order, across the wrap; a
// reader is never offered a frame that no writer has put there (the ring's storage starts unset).

#include "platform/audioengine/frame_ring.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using audioengine::FrameRing;
using audioengine::RingMarker;

namespace {

// Stereo frames numbered from first: left n, right -n.
std::vector<float> Trames(uint32_t premiere, uint32_t nombre) {
    std::vector<float> t(size_t(nombre) * 2);
    for (uint32_t i = 0; i < nombre; ++i) {
        t[2 * i] = float(premiere + i);
        t[2 * i + 1] = -float(premiere + i);
    }
    return t;
}

TEST(AnneauTrames, ANewRingOffersNothingToReadAndAllItsRoomToWrite) {
    const FrameRing anneau(1000, 8);
    EXPECT_EQ(anneau.capacity(), 1024u);
    EXPECT_EQ(anneau.writable(), 1024u);
    EXPECT_EQ(anneau.readableBeforeMarker(), 0u);
    EXPECT_EQ(anneau.frontMarker(), nullptr);
    EXPECT_EQ(anneau.markerRoom(), 8u);
}

// Chunk sizes that end at, before and after the ring's end, so that writes and reads wrap at every
// place; each copied in and out, and in place (as the decoder writes and the render mixes), where each
// span stops where the buffer wraps and the rest comes in the next.
class AnneauTramesMorceaux : public ::testing::TestWithParam<std::tuple<uint32_t, bool>> {};

TEST_P(AnneauTramesMorceaux, FramesComeBackAsWrittenAcrossTheWrap) {
    const auto [morceau, enPlace] = GetParam();
    FrameRing anneau(256, 8);
    uint32_t ecrites = 0, lues = 0;
    std::vector<float> sortie(size_t(morceau) * 2);
    while (lues < 5000) {
        while (anneau.writable() >= morceau) {
            if (!enPlace) {
                const auto t = Trames(ecrites, morceau);
                anneau.write(t.data(), morceau);
                ecrites += morceau;
                continue;
            }
            for (uint32_t reste = morceau; reste > 0;) {
                uint32_t n = reste;
                float* place = anneau.writeSpan(n);
                ASSERT_GT(n, 0u);
                ASSERT_LE(n, reste);
                const auto t = Trames(ecrites, n);
                std::copy(t.begin(), t.end(), place);
                // Nothing is offered to the reader before the commit.
                ASSERT_EQ(anneau.readableBeforeMarker(), ecrites - lues);
                anneau.commitWrite(n);
                ecrites += n;
                reste -= n;
            }
        }
        ASSERT_EQ(anneau.readableBeforeMarker(), ecrites - lues);
        if (!enPlace) {
            anneau.read(sortie.data(), morceau);
        } else {
            for (uint32_t lu = 0; lu < morceau;) {
                uint32_t n = morceau - lu;
                const float* place = anneau.readSpan(n);
                ASSERT_GT(n, 0u);
                std::copy(place, place + size_t(n) * 2, sortie.begin() + ptrdiff_t(lu) * 2);
                anneau.skip(n);
                lu += n;
            }
        }
        ASSERT_EQ(sortie, Trames(lues, morceau)) << "frames from " << lues;
        lues += morceau;
    }
}

INSTANTIATE_TEST_SUITE_P(Tailles, AnneauTramesMorceaux,
                         ::testing::Combine(::testing::Values(1u, 7u, 64u, 100u, 256u), ::testing::Bool()));

TEST(AnneauTrames, AMarkerStopsTheReadWhereItWasPushed) {
    FrameRing anneau(64, 8);
    const auto avant = Trames(0, 10);
    anneau.write(avant.data(), 10);
    anneau.pushMarker(RingMarker{RingMarker::Segment, false, 500, 0});
    const auto apres = Trames(500, 20);
    anneau.write(apres.data(), 20);
    EXPECT_EQ(anneau.readableBeforeMarker(), 10u);
    std::vector<float> sortie(20);
    anneau.read(sortie.data(), 10);
    EXPECT_EQ(sortie, avant);
    ASSERT_NE(anneau.frontMarker(), nullptr);
    EXPECT_EQ(anneau.frontMarker()->at, 10u);
    EXPECT_EQ(anneau.frontMarker()->filePos, 500);
    EXPECT_EQ(anneau.readableBeforeMarker(), 0u);
    anneau.popMarker();
    EXPECT_EQ(anneau.readableBeforeMarker(), 20u);
    std::vector<float> suite(40);
    anneau.read(suite.data(), 20);
    EXPECT_EQ(suite, apres);
}

TEST(AnneauTrames, AJumpToTheWriteIndexLeavesNothingToRead) {
    FrameRing anneau(64, 8);
    const auto t = Trames(0, 40);
    anneau.write(t.data(), 40);
    anneau.pushMarker(RingMarker{RingMarker::End, false, 0, 0});
    anneau.jumpTo(anneau.writeIndex(), anneau.markerHead());
    EXPECT_EQ(anneau.readableBeforeMarker(), 0u);
    EXPECT_EQ(anneau.frontMarker(), nullptr);
    EXPECT_EQ(anneau.writable(), 64u);
}

// An offline render that decodes in place puts each new lot where the last one lay: only the place in
// the buffer changes, never an index, and frames still waiting are never moved.
TEST(AnneauTrames, RecentringAnEmptyRingPutsTheNextFramesAtTheStartOfTheBuffer) {
    FrameRing anneau(64, 8);
    std::vector<float> sortie(128);
    const auto premieres = Trames(0, 40);
    anneau.write(premieres.data(), 40);
    anneau.read(sortie.data(), 40);
    uint32_t n = 64;
    anneau.writeSpan(n);
    EXPECT_EQ(n, 24u) << "before: the buffer wraps 24 frames on";
    anneau.recentre();
    n = 64;
    float* place = anneau.writeSpan(n);
    EXPECT_EQ(n, 64u) << "after: the whole buffer lies ahead";
    const auto suivantes = Trames(40, 64);
    std::copy(suivantes.begin(), suivantes.end(), place);
    anneau.commitWrite(64);
    EXPECT_EQ(anneau.writeIndex(), 104u);
    EXPECT_EQ(anneau.readIndex(), 40u);
    anneau.pushMarker(RingMarker{RingMarker::End, false, 0, 0});
    EXPECT_EQ(anneau.frontMarker()->at, 104u);
    ASSERT_EQ(anneau.readableBeforeMarker(), 64u);
    anneau.read(sortie.data(), 64);
    EXPECT_EQ(sortie, suivantes);
}

TEST(AnneauTrames, RecentringARingThatStillHoldsFramesLeavesThemWhereTheyAre) {
    FrameRing anneau(64, 8);
    const auto t = Trames(0, 50);
    anneau.write(t.data(), 50);
    std::vector<float> sortie(100);
    anneau.read(sortie.data(), 20);
    anneau.recentre();
    const auto suite = Trames(50, 30);
    anneau.write(suite.data(), 30); // wraps
    ASSERT_EQ(anneau.readableBeforeMarker(), 60u);
    std::vector<float> reste(120);
    anneau.read(reste.data(), 60);
    EXPECT_EQ(reste, Trames(20, 60));
}

} // namespace
