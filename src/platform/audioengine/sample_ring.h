#pragma once
// A ring of stereo frames between one producer thread (a capture callback) and one consumer thread
// (the writer on the main thread). The producer owns `head_`, the consumer owns `tail_`; each reads the
// other's index with acquire ordering. The storage is made once, so neither side ever waits or
// allocates; what the producer cannot store is dropped and counted.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace audioengine {

class SampleRing {
public:
    // Room for at least `frames` stereo frames.
    explicit SampleRing(int frames) {
        size_t n = 1;
        while (n < size_t(std::max(frames, 1)))
            n <<= 1;
        mask_ = n - 1;
        samples_.assign(n * 2, 0.0f);
    }
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    int capacity() const { return int(mask_ + 1); }

    // Producer: stores what fits of `count` interleaved stereo frames; the number stored.
    int write(const float* frames, int count) {
        const uint64_t head = head_.load(std::memory_order_relaxed);
        const uint64_t room = (mask_ + 1) - (head - tail_.load(std::memory_order_acquire));
        const int n = int(std::min<uint64_t>(room, uint64_t(std::max(count, 0))));
        for (int i = 0; i < n; ++i) {
            const size_t at = size_t((head + uint64_t(i)) & mask_) * 2;
            samples_[at] = frames[2 * i];
            samples_[at + 1] = frames[2 * i + 1];
        }
        head_.store(head + uint64_t(n), std::memory_order_release);
        if (n < count) dropped_.fetch_add(uint64_t(count - n), std::memory_order_relaxed);
        return n;
    }

    // Consumer: takes up to `maxFrames` frames; the number taken.
    int read(float* frames, int maxFrames) {
        const uint64_t tail = tail_.load(std::memory_order_relaxed);
        const uint64_t ready = head_.load(std::memory_order_acquire) - tail;
        const int n = int(std::min<uint64_t>(ready, uint64_t(std::max(maxFrames, 0))));
        for (int i = 0; i < n; ++i) {
            const size_t at = size_t((tail + uint64_t(i)) & mask_) * 2;
            frames[2 * i] = samples_[at];
            frames[2 * i + 1] = samples_[at + 1];
        }
        tail_.store(tail + uint64_t(n), std::memory_order_release);
        return n;
    }

    int available() const {
        return int(head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire));
    }
    // Frames the producer had to drop because the consumer was behind.
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    uint64_t mask_ = 0;
    std::vector<float> samples_;
    alignas(64) std::atomic<uint64_t> head_{0};
    alignas(64) std::atomic<uint64_t> tail_{0};
    alignas(64) std::atomic<uint64_t> dropped_{0};
};

} // namespace audioengine
