/*
 * Passes stereo frames and position markers from one producer to one consumer without a lock.
 * Positions are running 64-bit counts, masked down to a slot only where memory is touched, so an
 * empty ring (difference 0) and a full one (difference equal to the capacity) stay distinct. Each
 * side finishes with the memory and then moves its index with a release store, which the other
 * side loads with acquire. Reads and writes do not check their counts: the producer asks for room
 * first, and the consumer asks how much lies before the next marker.
 */
#include "platform/audioengine/frame_ring.h"

#include <algorithm>
#include <cstring>

namespace audioengine {

namespace {
// Rounds up, so 1000 gives 1024, while 1024 stays as it is and 0 gives 1. The masks need this:
// index & (size - 1) equals the remainder only for a power of two.
uint32_t nextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

FrameRing::FrameRing(uint32_t capacityFrames, uint32_t markerCapacity)
    : capacity_(nextPowerOfTwo(capacityFrames)), mask_(capacity_ - 1),
      data_(std::make_unique_for_overwrite<float[]>(static_cast<size_t>(capacity_) * kChannels)),
      markers_(nextPowerOfTwo(markerCapacity)), markerMask_(static_cast<uint32_t>(markers_.size()) - 1) {}

uint32_t FrameRing::writable() const {
    // The acquire pairs with the consumer's release in `read` and `skip`: a slot counts as free
    // only once the consumer has finished with it.
    const uint64_t used = write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
    return capacity_ - static_cast<uint32_t>(used);
}

uint32_t FrameRing::markerRoom() const {
    const uint64_t used =
        markerHead_.load(std::memory_order_relaxed) - markerTail_.load(std::memory_order_acquire);
    return static_cast<uint32_t>(markers_.size() - used);
}

void FrameRing::write(const float* frames, uint32_t count) {
    const uint64_t w = write_.load(std::memory_order_relaxed);
    const uint32_t start = slot(w);
    // With a capacity of 8, a start at slot 6 and 5 frames, 2 go to slots 6 and 7 and the other 3
    // to slots 0 to 2.
    const uint32_t first = std::min(count, capacity_ - start);
    std::memcpy(&data_[static_cast<size_t>(start) * kChannels], frames, sizeof(float) * first * kChannels);
    if (count > first)
        std::memcpy(data_.get(), frames + static_cast<size_t>(first) * kChannels,
                    sizeof(float) * (count - first) * kChannels);
    write_.store(w + count, std::memory_order_release);
}

float* FrameRing::spanAt(uint64_t index, uint32_t& count) {
    const uint32_t start = slot(index);
    count = std::min(count, capacity_ - start);
    return &data_[static_cast<size_t>(start) * kChannels];
}

float* FrameRing::writeSpan(uint32_t& count) {
    return spanAt(write_.load(std::memory_order_relaxed), count);
}

void FrameRing::commitWrite(uint32_t count) {
    write_.store(write_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

void FrameRing::recentre() {
    const uint64_t w = write_.load(std::memory_order_relaxed);
    // Unread frames would be looked for in the wrong slots if the base moved. With a capacity of 8
    // and w at 13, the base becomes 3, and 13 + 3 = 16 falls on slot 0.
    if (w != read_.load(std::memory_order_relaxed)) return;
    // (w + base) & mask == 0: the next frame goes to the start of the buffer.
    base_.store((0u - static_cast<uint32_t>(w)) & mask_, std::memory_order_relaxed);
}

// The caller makes sure of `markerRoom`, since a full marker ring would have its oldest entry
// overwritten. The entry is filled in before the head moves, so the consumer sees it whole.
void FrameRing::pushMarker(RingMarker marker) {
    marker.at = write_.load(std::memory_order_relaxed);
    const uint64_t h = markerHead_.load(std::memory_order_relaxed);
    markers_[h & markerMask_] = marker;
    markerHead_.store(h + 1, std::memory_order_release);
}

const RingMarker* FrameRing::frontMarker() const {
    const uint64_t t = markerTail_.load(std::memory_order_relaxed);
    if (t == markerHead_.load(std::memory_order_acquire)) return nullptr;
    return &markers_[t & markerMask_];
}

void FrameRing::popMarker() {
    markerTail_.store(markerTail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

uint32_t FrameRing::readableBeforeMarker() const {
    // The write index is read before the markers: a marker pushed after that read stands at or beyond
    // it, so the count never runs past a marker.
    const uint64_t w = write_.load(std::memory_order_acquire);
    const uint64_t r = read_.load(std::memory_order_relaxed);
    uint64_t limit = w;
    // With r at 40 and w at 100, a marker at 60 leaves 20 frames. One at or behind r leaves 0, so
    // the consumer has to pop it before it can read on.
    if (const RingMarker* m = frontMarker(); m && m->at < limit) limit = std::max(m->at, r);
    return static_cast<uint32_t>(limit - r);
}

void FrameRing::read(float* out, uint32_t count) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint32_t start = slot(r);
    const uint32_t first = std::min(count, capacity_ - start);
    std::memcpy(out, &data_[static_cast<size_t>(start) * kChannels], sizeof(float) * first * kChannels);
    if (count > first)
        std::memcpy(out + static_cast<size_t>(first) * kChannels, data_.get(),
                    sizeof(float) * (count - first) * kChannels);
    read_.store(r + count, std::memory_order_release);
}

float* FrameRing::readSpan(uint32_t& count) {
    return spanAt(read_.load(std::memory_order_relaxed), count);
}

void FrameRing::skip(uint32_t count) {
    read_.store(read_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

void FrameRing::jumpTo(uint64_t read, uint64_t marker) {
    read_.store(read, std::memory_order_release);
    markerTail_.store(marker, std::memory_order_release);
}

uint64_t FrameRing::firstMarkerAfter(uint64_t index, RingMarker::Kind* kind) const {
    const uint64_t h = markerHead_.load(std::memory_order_acquire);
    for (uint64_t t = markerTail_.load(std::memory_order_relaxed); t < h; ++t) {
        const RingMarker& m = markers_[t & markerMask_];
        // A marker standing exactly at `index` is passed over. When none is found, *kind is left
        // untouched.
        if (m.at > index) {
            if (kind) *kind = m.kind;
            return m.at;
        }
    }
    return UINT64_MAX;
}

void FrameRing::truncate(uint64_t newWriteIndex) {
    // Markers standing at or after the new end go, except one standing at the read index itself (the
    // segment marker of data not read yet).
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t t = markerTail_.load(std::memory_order_relaxed);
    uint64_t h = markerHead_.load(std::memory_order_relaxed);
    // Markers are stamped with the write index as they are pushed, so they stand in rising order
    // and the search from the newest can stop at the first one to keep. Cutting to 100 with the
    // read index at 100 drops a marker at 150 but keeps one at 100.
    while (h > t) {
        const uint64_t at = markers_[(h - 1) & markerMask_].at;
        if (at < newWriteIndex || at == r) break;
        --h;
    }
    markerHead_.store(h, std::memory_order_relaxed);
    write_.store(newWriteIndex, std::memory_order_release);
}

void FrameRing::rewind(uint64_t writeIndex, uint64_t marker) {
    markerHead_.store(marker, std::memory_order_relaxed);
    write_.store(writeIndex, std::memory_order_release);
}

uint64_t FrameRing::firstBreakFrom(uint64_t marker) const {
    const uint64_t r = read_.load(std::memory_order_acquire);
    const uint64_t h = markerHead_.load(std::memory_order_relaxed);
    // The consumer may have popped past `marker` already, so the search starts at whichever is
    // later. Plain segment markers and barriers do not count as breaks unless they carry
    // `loopWrap`.
    for (uint64_t t = std::max(marker, markerTail_.load(std::memory_order_acquire)); t < h; ++t) {
        const RingMarker& m = markers_[t & markerMask_];
        if (m.at >= r && (m.kind == RingMarker::End || m.loopWrap)) return m.at;
    }
    return UINT64_MAX;
}

void FrameRing::cutFrom(uint64_t index) {
    const uint64_t t = markerTail_.load(std::memory_order_relaxed);
    uint64_t h = markerHead_.load(std::memory_order_relaxed);
    // Unlike `truncate`, nothing is spared at the read index, so a cut at that index leaves
    // neither frames nor their segment marker behind.
    while (h > t && markers_[(h - 1) & markerMask_].at >= index)
        --h;
    markerHead_.store(h, std::memory_order_relaxed);
    write_.store(index, std::memory_order_release);
}

} // namespace audioengine
