/*
 * Renders audio on demand on the caller's thread, so that a test controls exactly how many frames
 * pass. Each render first sends waiting commands into the outputs' queues, then alternates one
 * period of rendering with one delivery of events. While recording is on, the samples of each
 * output and of the whole device pile up in memory until clearRecording.
 */
#include "platform/audioengine/offline_device.h"

#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"

#include <algorithm>

namespace audioengine {

OfflineDevice::OfflineDevice(Engine& engine, int framesPerBuffer, int channels)
    : Device(engine.sampleRate(), framesPerBuffer, channels), engine_(engine) {}

OfflineDevice::~OfflineDevice() {
    for (int i = 0; i < kMaxOutputs; ++i)
        captureClosed(i);
}

void OfflineDevice::render(int64_t frames) {
    const size_t width = size_t(channels());
    buffer_.resize(size_t(framesPerBuffer()) * width);
    for (int i = 0; i < kMaxOutputs; ++i)
        if (Mixer* m = outputAt(i)) m->flushHeld();
    for (int64_t done = 0; done < frames;) {
        // With 128 frames per buffer, 300 frames become periods of 128, 128 and 44; zero or fewer
        // render nothing.
        const int n = int(std::min<int64_t>(framesPerBuffer(), frames - done));
        renderCycle(buffer_.data(), n, blocking_);
        // Only the n frames just rendered are kept: past a shorter last period the buffer may
        // still hold older samples.
        if (recording_)
            mix_.insert(mix_.end(), buffer_.begin(), buffer_.begin() + ptrdiff_t(size_t(n) * width));
        done += n;
        // Each period, as the dispatcher would: a long render never overflows the event queues.
        engine_.flushEvents();
    }
}

void OfflineDevice::renderMs(double ms) {
    render(engine_.msToFrames(ms));
}

void OfflineDevice::outputRendered(int slot, const float* frames, int count) {
    if (recording_) {
        // Kept only as a key: recorded compares this pointer and never follows it.
        owners_[size_t(slot)] = outputAt(slot);
        perOutput_[size_t(slot)].insert(perOutput_[size_t(slot)].end(), frames, frames + size_t(count) * 2);
    }
    if (auto& w = captures_[size_t(slot)]) w->write(frames, count);
}

std::vector<float> OfflineDevice::recorded(const Mixer* output) const {
    for (int i = 0; i < kMaxOutputs; ++i)
        if (owners_[size_t(i)] == output) return perOutput_[size_t(i)];
    return {};
}

std::vector<float> OfflineDevice::recordedChannel(int channel) const {
    std::vector<float> out;
    const size_t width = size_t(channels());
    if (channel < 0 || size_t(channel) >= width) return out;
    out.reserve(mix_.size() / width);
    for (size_t i = size_t(channel); i < mix_.size(); i += width)
        out.push_back(mix_[i]);
    return out;
}

void OfflineDevice::clearRecording() {
    mix_.clear();
    for (auto& v : perOutput_)
        v.clear();
}

void OfflineDevice::captureOpened(int slot, const QString& path) {
    auto w = std::make_unique<WavWriter>();
    // When the open fails the slot keeps what it had, and outputRendered skips an empty slot.
    if (w->open(path, sampleRate(), 2, WavWriter::Format::Float32)) captures_[size_t(slot)] = std::move(w);
}

void OfflineDevice::captureClosed(int slot) {
    captures_[size_t(slot)].reset();
}

} // namespace audioengine
