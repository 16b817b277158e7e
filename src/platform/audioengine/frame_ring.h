#pragma once
// The decoded audio of one stream on its way from the decoder to the mixer: stereo float frames in a
// power-of-two ring, with markers that say which file position the frames that follow come from.
//
// Ownership: the producer half (`write`, `pushMarker`, the write index) belongs to whoever holds the
// stream's decoder lock (a decoder worker, or the main thread during a load or a seek); the consumer
// half (`read`, `skip`, `popMarker`, the read index) belongs to the render thread. `reset` and
// `truncate` touch both halves and are called only while both are held (see Voice).

#include <atomic>
#include <cstdint>
#include <vector>

namespace audioengine {

struct RingMarker {
    enum Kind : uint8_t { Segment, End };
    Kind kind = Segment;
    bool loopWrap = false; // a new pass of a loop range begins here
    int64_t filePos = 0;   // file frame of the first frame after the marker (Segment)
    uint64_t at = 0;       // absolute ring index of the frame the marker stands before
};

class FrameRing {
public:
    static constexpr int kChannels = 2;

    FrameRing(uint32_t capacityFrames, uint32_t markerCapacity);

    uint32_t capacity() const { return capacity_; }

    // Producer.
    uint32_t writable() const;
    bool markerSpace() const;
    void write(const float* frames, uint32_t count);
    void pushMarker(RingMarker marker); // `at` is set to the current write index
    uint64_t writeIndex() const { return write_.load(std::memory_order_relaxed); }

    // Consumer.
    uint64_t readIndex() const { return read_.load(std::memory_order_relaxed); }
    // Frames ready before the next marker that lies ahead of the read index.
    uint32_t readableBeforeMarker() const;
    const RingMarker* frontMarker() const; // next marker not yet taken, or nullptr
    void popMarker();
    void read(float* out, uint32_t count);
    void skip(uint32_t count);

    // Both halves held: the index of the first marker standing after `index` (its kind in *kind), or
    // UINT64_MAX when there is none.
    uint64_t firstMarkerAfter(uint64_t index, RingMarker::Kind* kind) const;
    void reset();
    void truncate(uint64_t newWriteIndex);
    // Both halves held: the index of the first marker at or after the read index that ends the data or
    // begins a new pass of a loop, or UINT64_MAX.
    uint64_t firstBreakFromRead() const;
    // Both halves held: drops the data and every marker from `index` on, a marker standing at the read
    // index included.
    void cutFrom(uint64_t index);

private:
    uint32_t capacity_;
    uint32_t mask_;
    std::vector<float> data_;
    std::vector<RingMarker> markers_;
    uint32_t markerMask_;
    alignas(64) std::atomic<uint64_t> write_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
    alignas(64) std::atomic<uint64_t> markerHead_{0};
    alignas(64) std::atomic<uint64_t> markerTail_{0};
};

} // namespace audioengine
