/*
 * Plays the attached outputs through a PortAudio callback stream. Starting opens the stream at the
 * period asked for or the nearest one accepted; from then on the host's thread renders each period
 * through process. The main thread meanwhile polls checkLost, which compares the count of rendered
 * frames between calls. Once lost, a device stays lost: it refuses to start again, and its stream
 * is abandoned.
 */
#include "platform/audioengine/portaudio_device.h"

#include "platform/audioengine/portaudio_library.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <portaudio.h>
#include <vector>

namespace audioengine {

namespace {
int paCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
               PaStreamCallbackFlags statusFlags, void* self) {
    static_cast<PortAudioDevice*>(self)->process(static_cast<float*>(output), int(frames),
                                                 (statusFlags & paOutputUnderflow) != 0);
    // The callback never ends the stream itself, so one found inactive was not finished from here.
    return paContinue;
}
} // namespace

PortAudioDevice::PortAudioDevice(std::shared_ptr<PortAudioLibrary> library, int paIndex, const QString& name,
                                 int channels, int sampleRate, int framesPerBuffer)
    : Device(sampleRate, framesPerBuffer, channels), library_(std::move(library)), paIndex_(paIndex),
      name_(name) {}

PortAudioDevice::~PortAudioDevice() {
    stop();
}

bool PortAudioDevice::start(QString* error) {
    if (stream_) return true;
    if (lost_) {
        if (error) *error = QStringLiteral("the device was lost");
        return false;
    }
    PortAudioLibrary& pa = *library_;
    const PaDeviceInfo* info = pa.GetDeviceInfo(paIndex_);
    if (!info) {
        if (error) *error = QStringLiteral("no such device");
        return false;
    }
    PaStreamParameters out{};
    out.device = paIndex_;
    out.channelCount = channels();
    out.sampleFormat = paFloat32;
    out.suggestedLatency = info->defaultLowOutputLatency;
    PaStream* s = nullptr;
    // The period asked for first; a device that refuses it opens with the nearest size it accepts.
    std::vector<int> sizes{framesPerBuffer()};
    for (const int size : {64, 128, 256, 512, 1024, 2048})
        if (size != framesPerBuffer()) sizes.push_back(size);
    // The size asked for stays first and the rest go by distance: asked 256, the order is 256,
    // 128, 64, 512, 1024, 2048. On a tie the smaller comes first, as 64 before 128 when 96 is
    // asked.
    std::stable_sort(sizes.begin() + 1, sizes.end(), [asked = framesPerBuffer()](int a, int b) {
        return std::abs(a - asked) < std::abs(b - asked);
    });
    PaError e = paNoError;
    // Cleared before any stream starts, since a new stream may call back on a new thread, which
    // must ask again.
    priorityAsked_ = false;
    for (const int size : sizes) {
        // The render holds the mix to full scale itself (Device::renderCycle): PortAudio's own clipping
        // would only do it again.
        e = pa.OpenStream(&s, nullptr, &out, sampleRate(), unsigned(size), paClipOff, &paCallback, this);
        // A stream that opens but does not start is closed before the next size is tried.
        if (e == paNoError && (e = pa.StartStream(s)) != paNoError) pa.CloseStream(s);
        if (e == paNoError) {
            setFramesPerBuffer(size);
            break;
        }
        // Another size cannot help when the device itself is the trouble.
        if (e == paInvalidDevice || e == paDeviceUnavailable) break;
    }
    if (e != paNoError) {
        if (error) *error = QString::fromUtf8(pa.GetErrorText(e));
        return false;
    }
    stream_ = s;
    library_->streamOpened();
    // No frame count equals -1, so the first checkLost records its own time and the stall is
    // measured from there.
    lastFrames_ = -1;
    if (const PaStreamInfo* si = pa.GetStreamInfo(s))
        latency_ = std::llround(si->outputLatency * sampleRate());
    return true;
}

void PortAudioDevice::stop() {
    if (!stream_) return;
    PaStream* s = static_cast<PaStream*>(stream_);
    stream_ = nullptr;
    // An inactive stream is taken as lost, so that endStream does not wait on it.
    if (!lost_ && library_->IsStreamActive(s) != 1) lost_ = true;
    if (!library_->endStream(s, lost_)) lost_ = true;
}

bool PortAudioDevice::checkLost(int64_t nowMs, QString* why) {
    if (lost_ || !stream_) return false;
    PaStream* s = static_cast<PaStream*>(stream_);
    const int64_t frames = framesRendered();
    if (frames != lastFrames_) {
        lastFrames_ = frames;
        lastProgressMs_ = nowMs;
    }
    // Anything but 1 counts as lost, a negative error code included. Otherwise, with progress last
    // seen at 10000 ms, a check at 11999 passes and one at 12000 reports the stall.
    if (library_->IsStreamActive(s) != 1) {
        *why = QStringLiteral("its stream stopped by itself (sound server or card gone)");
    } else if (nowMs - lastProgressMs_ >= kStallMs) {
        *why = QStringLiteral("no period rendered for %1 ms").arg(nowMs - lastProgressMs_);
    } else {
        return false;
    }
    lost_ = true;
    // Its host no longer calls it back: a stop would wait for it for ever.
    stream_ = nullptr;
    library_->endStream(s, true);
    return true;
}

void PortAudioDevice::process(float* out, int frames, bool underflow) {
    // The callback's thread is the host's: it asks once, on its first period.
    if (!priorityAsked_.exchange(true, std::memory_order_relaxed)) takeRenderPriority();
    if (underflow) underruns_.fetch_add(1, std::memory_order_relaxed);
    renderCycle(out, frames, false);
}

} // namespace audioengine
