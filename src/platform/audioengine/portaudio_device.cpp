#include "platform/audioengine/portaudio_device.h"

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
    return paContinue;
}
} // namespace

PortAudioDevice::PortAudioDevice(int paIndex, const QString& name, int channels, int sampleRate,
                                 int framesPerBuffer)
    : Device(sampleRate, framesPerBuffer, channels), paIndex_(paIndex), name_(name) {}

PortAudioDevice::~PortAudioDevice() {
    stop();
}

bool PortAudioDevice::start(QString* error) {
    if (stream_) return true;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(paIndex_);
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
    std::stable_sort(sizes.begin() + 1, sizes.end(), [asked = framesPerBuffer()](int a, int b) {
        return std::abs(a - asked) < std::abs(b - asked);
    });
    PaError e = paNoError;
    priorityAsked_ = false;
    for (const int size : sizes) {
        e = Pa_OpenStream(&s, nullptr, &out, sampleRate(), unsigned(size), paClipOff, &paCallback, this);
        if (e == paNoError && (e = Pa_StartStream(s)) != paNoError) Pa_CloseStream(s);
        if (e == paNoError) {
            setFramesPerBuffer(size);
            break;
        }
        if (e == paInvalidDevice || e == paDeviceUnavailable) break;
    }
    if (e != paNoError) {
        if (error) *error = QString::fromUtf8(Pa_GetErrorText(e));
        return false;
    }
    stream_ = s;
    if (const PaStreamInfo* si = Pa_GetStreamInfo(s))
        latency_ = std::llround(si->outputLatency * sampleRate());
    return true;
}

void PortAudioDevice::stop() {
    if (!stream_) return;
    Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
    stream_ = nullptr;
}

void PortAudioDevice::process(float* out, int frames, bool underflow) {
    // The callback's thread is the host's: it asks once, on its first period.
    if (!priorityAsked_.exchange(true, std::memory_order_relaxed)) takeRenderPriority();
    if (underflow) underruns_.fetch_add(1, std::memory_order_relaxed);
    renderCycle(out, frames, false);
}

} // namespace audioengine
