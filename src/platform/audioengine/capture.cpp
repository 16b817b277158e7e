#include "platform/audioengine/capture.h"

#include "platform/audioengine/clock.h"
#include "platform/audioengine/portaudio_library.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <portaudio.h>

namespace audioengine {

// ------------------------------------------------------------------------------------------------
// The null input

ToneCapture::ToneCapture(Clock& clock, int sampleRate, std::shared_ptr<const std::vector<float>> programme,
                         double frequency, float amplitude)
    : CaptureDevice(sampleRate), clock_(clock), frequency_(frequency), amplitude_(amplitude),
      programme_(std::move(programme)), chunk_(size_t(4096) * 2, 0.0f) {}

QString ToneCapture::name() const {
    return QStringLiteral("Null input (test tone)");
}

bool ToneCapture::start(QString*) {
    if (running_) return true;
    running_ = true;
    startNs_ = clock_.nowNs();
    made_ = 0;
    return true;
}

int ToneCapture::read(float* frames, int maxFrames) {
    if (running_) {
        const int64_t due = (clock_.nowNs() - startNs_) * sampleRate() / 1'000'000'000;
        while (made_ < due) {
            const int n = int(std::min<int64_t>(due - made_, int64_t(chunk_.size() / 2)));
            for (int i = 0; i < n; ++i) {
                if (programme_) {
                    const size_t at = size_t(2 * (made_ + i));
                    const bool in = at + 1 < programme_->size();
                    chunk_[size_t(2 * i)] = in ? (*programme_)[at] : 0.0f;
                    chunk_[size_t(2 * i + 1)] = in ? (*programme_)[at + 1] : 0.0f;
                    continue;
                }
                const double t = double(made_ + i) / sampleRate();
                const float v = amplitude_ * float(std::sin(2.0 * std::numbers::pi * frequency_ * t));
                chunk_[size_t(2 * i)] = v;
                chunk_[size_t(2 * i + 1)] = v;
            }
            captured(chunk_.data(), n);
            made_ += n;
        }
    }
    return CaptureDevice::read(frames, maxFrames);
}

// ------------------------------------------------------------------------------------------------
// PortAudio

namespace {
int paCaptureCallback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    if (input) static_cast<PortAudioCapture*>(self)->process(static_cast<const float*>(input), int(frames));
    return paContinue;
}
} // namespace

PortAudioCapture::PortAudioCapture(std::shared_ptr<PortAudioLibrary> library, int paIndex,
                                   const QString& name, int deviceChannels, int firstChannel, int sampleRate,
                                   int framesPerBuffer)
    : CaptureDevice(sampleRate), library_(std::move(library)), paIndex_(paIndex), name_(name),
      openChannels_(std::clamp(std::min(deviceChannels, firstChannel + 2), 1, std::max(deviceChannels, 1))),
      firstChannel_(std::clamp(firstChannel, 0, std::max(deviceChannels - 1, 0))),
      framesPerBuffer_(framesPerBuffer), stereo_(size_t(4096) * 2, 0.0f) {}

PortAudioCapture::~PortAudioCapture() {
    stop();
}

bool PortAudioCapture::start(QString* error) {
    if (stream_) return true;
    PortAudioLibrary& pa = *library_;
    const PaDeviceInfo* info = pa.GetDeviceInfo(paIndex_);
    if (!info || info->maxInputChannels < 1) {
        if (error) *error = QStringLiteral("no such input device");
        return false;
    }
    PaStreamParameters in{};
    in.device = paIndex_;
    in.channelCount = openChannels_;
    in.sampleFormat = paFloat32;
    in.suggestedLatency = info->defaultLowInputLatency;
    PaStream* s = nullptr;
    PaError e = pa.OpenStream(&s, &in, nullptr, sampleRate(), unsigned(framesPerBuffer_), paClipOff,
                              &paCaptureCallback, this);
    if (e == paNoError && (e = pa.StartStream(s)) != paNoError) pa.CloseStream(s);
    if (e != paNoError) {
        if (error) *error = QString::fromUtf8(pa.GetErrorText(e));
        return false;
    }
    stream_ = s;
    library_->streamOpened();
    return true;
}

void PortAudioCapture::stop() {
    if (!stream_) return;
    PaStream* s = static_cast<PaStream*>(stream_);
    stream_ = nullptr;
    library_->endStream(s, library_->IsStreamActive(s) != 1);
}

void PortAudioCapture::process(const float* in, int frames) {
    // The pair's two channels, or the one channel on both sides.
    const int right = firstChannel_ + 1 < openChannels_ ? firstChannel_ + 1 : firstChannel_;
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, int(stereo_.size() / 2));
        for (int i = 0; i < n; ++i) {
            const float* frame = in + size_t(done + i) * size_t(openChannels_);
            stereo_[size_t(2 * i)] = frame[firstChannel_];
            stereo_[size_t(2 * i + 1)] = frame[right];
        }
        captured(stereo_.data(), n);
        done += n;
    }
}

} // namespace audioengine
