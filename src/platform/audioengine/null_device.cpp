#include "platform/audioengine/null_device.h"

#include "platform/audioengine/clock.h"

namespace audioengine {

NullDevice::NullDevice(Clock& clock, int sampleRate, int framesPerBuffer, int channels)
    : Device(sampleRate, framesPerBuffer, channels), clock_(clock) {}

NullDevice::~NullDevice() {
    stop();
    for (int i = 0; i < kMaxOutputs; ++i)
        captureClosed(i);
}

QString NullDevice::name() const {
    return QStringLiteral("Null device (no sound card)");
}

bool NullDevice::start(QString*) {
    if (thread_.joinable()) return true;
    stop_ = false;
    buffer_.assign(size_t(framesPerBuffer()) * size_t(channels()), 0.0f);
    thread_ = std::thread([this] { loop(); });
    return true;
}

void NullDevice::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    clock_.wakeWaiters();
    thread_.join();
}

void NullDevice::loop() {
    // Paced by real time, the thread stands for a sound card's: a test's clock leaves it as it is.
    if (clock_.realTime()) takeRenderPriority();
    const int64_t t0 = clock_.nowNs();
    const double periodNs = double(framesPerBuffer()) * 1e9 / double(sampleRate());
    for (int64_t k = 0; !stop_.load(std::memory_order_acquire); ++k) {
        const int64_t debut = t0 + int64_t(double(k) * periodNs);
        clock_.waitUntil(debut, stop_);
        if (stop_.load(std::memory_order_acquire)) break;
        // Only a render that itself takes a period or more is the program's late period, counted as a
        // card counts its underruns; a period that starts late is rendered at once, so that what plays
        // keeps to the clock.
        const int64_t rendu = clock_.nowNs();
        renderCycle(buffer_.data(), framesPerBuffer(), false);
        if (double(clock_.nowNs() - rendu) >= periodNs) underruns_.fetch_add(1, std::memory_order_relaxed);
    }
}

void NullDevice::outputRendered(int slot, const float* frames, int count) {
    if (auto& w = captures_[size_t(slot)]) w->write(frames, count);
}

void NullDevice::captureOpened(int slot, const QString& path) {
    auto w = std::make_unique<WavWriter>();
    if (w->open(path, sampleRate(), 2, WavWriter::Format::Pcm16)) captures_[size_t(slot)] = std::move(w);
}

void NullDevice::captureClosed(int slot) {
    captures_[size_t(slot)].reset();
}

} // namespace audioengine
