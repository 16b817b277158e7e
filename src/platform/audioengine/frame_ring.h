#pragma once
// The decoded audio of one stream on its way from the decoder to the mixer: stereo float frames in a
// power-of-two ring, with markers that say which file position the frames that follow come from.
//
// Ownership: the producer half (`write`, `pushMarker`, the write index) belongs to whoever holds the
// stream's decoder lock (a decoder worker, or the main thread during a load or a seek); the consumer
// half (`read`, `skip`, `popMarker`, `jumpTo`, the read index) belongs to the render thread while the
// stream plays, and to the main thread while the render thread provably leaves it alone (see Voice).
// `truncate` and `cutFrom` touch both halves and are called only while both are held. Indices only
// ever grow, so a ring index names one place in a stream's whole life.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {

struct RingMarker {
    // Barrier: the data that follows is not to be read until the render thread is told where to go on
    // (a new position or file handed over while it was playing); it reads up to it and waits.
    enum Kind : uint8_t { Segment, End, Barrier };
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
    // Room for markers: a decoder keeps a few places for the main thread's own markers.
    uint32_t markerRoom() const;
    void write(const float* frames, uint32_t count);
    // Where the next frames go, for a producer that writes them in place: *count is cut to what lies
    // before the buffer wraps (the caller keeps it within `writable()`); `commitWrite` publishes them.
    float* writeSpan(uint32_t& count);
    void commitWrite(uint32_t count);
    void pushMarker(RingMarker marker); // `at` is set to the current write index
    uint64_t writeIndex() const { return write_.load(std::memory_order_relaxed); }
    // The sequence number the next marker pushed will have.
    uint64_t markerHead() const { return markerHead_.load(std::memory_order_relaxed); }

    // Consumer.
    uint64_t readIndex() const { return read_.load(std::memory_order_acquire); }
    // Frames ready before the next marker that lies ahead of the read index.
    uint32_t readableBeforeMarker() const;
    const RingMarker* frontMarker() const; // next marker not yet taken, or nullptr
    void popMarker();
    void read(float* out, uint32_t count);
    // The next frames where they lie, for a consumer that uses them in place (it may change them):
    // *count is cut to what lies before the buffer wraps (the caller keeps it within what is readable);
    // `skip` lets them go once used.
    float* readSpan(uint32_t& count);
    void skip(uint32_t count);
    // Drops everything before ring index `read` and every marker before sequence number `marker`.
    void jumpTo(uint64_t read, uint64_t marker);

    // Both halves held: the index of the first marker standing after `index` (its kind in *kind), or
    // UINT64_MAX when there is none.
    uint64_t firstMarkerAfter(uint64_t index, RingMarker::Kind* kind) const;
    void truncate(uint64_t newWriteIndex);
    // Producer: takes back everything written from `writeIndex` and every marker from sequence number
    // `marker` on, when the consumer is known to stand before them and not to read them.
    void rewind(uint64_t writeIndex, uint64_t marker);
    // Producer: the index of the first marker from sequence number `marker` on (and at or after the
    // read index) that ends the data or begins a new pass of a loop, or UINT64_MAX. Markers the
    // consumer takes meanwhile are still read safely: only the producer overwrites them.
    uint64_t firstBreakFrom(uint64_t marker) const;
    // Both halves held: drops the data and every marker from `index` on, a marker standing at the read
    // index included.
    void cutFrom(uint64_t index);
    // Both halves held, and nothing left to read: the frames written next go to the start of the
    // buffer. Only where frames lie in the buffer changes, never an index, so that a consumer that
    // decodes a little at a time in place reuses the same memory, still in the cache.
    void recentre();

private:
    uint32_t slot(uint64_t index) const {
        return static_cast<uint32_t>(index + base_.load(std::memory_order_relaxed)) & mask_;
    }
    // The frames from ring index `index` up to where the buffer wraps, at most *count.
    float* spanAt(uint64_t index, uint32_t& count);

    uint32_t capacity_;
    uint32_t mask_;
    // Left unset at creation: every frame is written before it is read, and a voice's ring is large.
    std::unique_ptr<float[]> data_;
    std::vector<RingMarker> markers_;
    uint32_t markerMask_;
    // Where index 0 would lie in the buffer; changed only by `recentre`, with both halves held.
    std::atomic<uint32_t> base_{0};
    alignas(64) std::atomic<uint64_t> write_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
    alignas(64) std::atomic<uint64_t> markerHead_{0};
    alignas(64) std::atomic<uint64_t> markerTail_{0};
};

} // namespace audioengine
