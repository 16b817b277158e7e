// The tempo path's warm-up: a voice's first tempo change must find the processor's buffers grown, so
// that the audio callback does not allocate them. Allocations are counted on this thread through the
// program's own operator new.

#include "platform/audioengine/tempo_warmup.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <soundtouch/SoundTouch.h>
#include <vector>

namespace {
thread_local bool compte = false;
thread_local int64_t allocations = 0;
} // namespace

void* operator new(std::size_t n) {
    if (compte) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
// Every form that pairs with the deletes below, so that no block is given back to another allocator
// than the one it came from.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (compte) ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

constexpr int kBloc = 1024;

void Prepare(soundtouch::SoundTouch& st, int frequence) {
    st.setSampleRate(uint(frequence));
    st.setChannels(2);
    st.setSetting(SETTING_USE_QUICKSEEK, 1);
}

// A warm-up six times as long at each tempo: the size it grows the buffers to is the working size.
void PrechauffageLong(soundtouch::SoundTouch& st) {
    std::vector<float> silence(size_t(kBloc) * 2, 0.0f);
    for (double t : {0.8, 1.2, 0.8}) {
        st.setTempo(t);
        for (int i = 0; i < 48; ++i) {
            st.putSamples(silence.data(), kBloc / 2);
            st.receiveSamples(silence.data(), kBloc);
        }
    }
    st.clear();
    st.setTempo(1.0);
}

// Allocations while playing at each end of the tempo range as the render thread does (feeds of 512
// frames until a block's worth is out, blocks of various sizes); those of the tempo setting itself
// are not counted.
int64_t AllocationsEnJouant(soundtouch::SoundTouch& st) {
    std::vector<float> entree(size_t(512) * 2, 0.1f), sortie(size_t(kBloc) * 2);
    int64_t total = 0;
    for (double t : {0.8, 1.2, 0.9, 1.1}) {
        st.clear();
        st.setTempo(t);
        compte = true;
        allocations = 0;
        for (int bloc = 0; bloc < 300; ++bloc) {
            const int voulu = bloc % 3 == 0 ? kBloc : bloc % 3 == 1 ? 256 : 64;
            for (int k = 0; int(st.numSamples()) < voulu && k < 64; ++k)
                st.putSamples(entree.data(), 512);
            st.receiveSamples(sortie.data(), uint(std::min(voulu, int(st.numSamples()))));
        }
        compte = false;
        total += allocations;
    }
    return total;
}

class PrechauffageTempo : public ::testing::TestWithParam<int> {};

TEST_P(PrechauffageTempo, GrowsTheBuffersAsFarAsALongWarmUp) {
    soundtouch::SoundTouch court, long_, froid;
    for (auto* st : {&court, &long_, &froid})
        Prepare(*st, GetParam());
    audioengine::WarmUpTempo(court, kBloc);
    PrechauffageLong(long_);
    const int64_t apresCourt = AllocationsEnJouant(court);
    EXPECT_LE(apresCourt, AllocationsEnJouant(long_));
    // The count sees the growth that a processor never warmed up does in the callback.
    EXPECT_GT(AllocationsEnJouant(froid), apresCourt);
}

TEST_P(PrechauffageTempo, LeavesTheProcessorEmptyAtNormalTempo) {
    soundtouch::SoundTouch st;
    Prepare(st, GetParam());
    audioengine::WarmUpTempo(st, kBloc);
    EXPECT_EQ(st.numSamples(), 0u);
    EXPECT_EQ(st.numUnprocessedSamples(), 0u);
    EXPECT_DOUBLE_EQ(st.getInputOutputSampleRatio(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Frequences, PrechauffageTempo, ::testing::Values(44100, 48000));

} // namespace
