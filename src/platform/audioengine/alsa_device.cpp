#include "platform/audioengine/alsa_device.h"

namespace audioengine {

AlsaDevice::AlsaDevice(const QString& name, const QString& pcm, int channels, int sampleRate,
                       int framesPerBuffer)
    : Device(sampleRate, framesPerBuffer, channels), name_(name), pcm_(pcm), stream_(*this, pcm, false) {}

AlsaDevice::~AlsaDevice() {
    stop();
}

bool AlsaDevice::start(QString* error) {
    if (stream_.running()) return true;
    if (lost_) {
        if (error) *error = QStringLiteral("the device was lost");
        return false;
    }
    priorityAsked_ = false;
    if (!stream_.start(channels(), sampleRate(), framesPerBuffer(), error)) return false;
    // What the PCM took; the outputs' channels are checked against it when they attach.
    setChannels(stream_.channels());
    setFramesPerBuffer(stream_.period());
    stream_.go();
    return true;
}

void AlsaDevice::stop() {
    stream_.stop();
}

bool AlsaDevice::checkLost(int64_t nowMs, QString* why) {
    if (lost_ || !stream_.running()) return false;
    // The xruns the stream recovered from are the device's underruns.
    if (const uint64_t x = stream_.xruns(); x != xrunsSeen_) {
        underruns_.fetch_add(x - xrunsSeen_, std::memory_order_relaxed);
        xrunsSeen_ = x;
    }
    if (stream_.lost())
        *why = stream_.lostWhy();
    else if (!stalled(nowMs, why))
        return false;
    lost_ = true;
    stream_.stop();
    return true;
}

void AlsaDevice::alsaPeriod(float* samples, int frames) {
    // The stream's thread is this device's own: it asks once, on its first period.
    if (!priorityAsked_.exchange(true, std::memory_order_relaxed)) takeRenderPriority();
    renderCycle(samples, frames, false);
}

} // namespace audioengine
