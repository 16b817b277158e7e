/*
 * Feeds the capture ring from two sources. The test source writes on the reader's own thread: each
 * read works out from the clock how many frames are due, makes them, then reads the ring. The ALSA
 * source writes on the stream's thread, cutting each period down to one stereo pair.
 */
#include "platform/audioengine/capture.h"

#include "platform/audioengine/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// A start while running keeps the time base; one after a stop begins again from frame 0 and leaves
// unread frames in the ring.
bool ToneCapture::start(QString*) {
    if (running_) return true;
    running_ = true;
    startNs_ = clock_.nowNs();
    made_ = 0;
    return true;
}

int ToneCapture::read(float* frames, int maxFrames) {
    if (running_) {
        // Counted from the start, not from the last read, so rounding does not add up: 20 ms at
        // 48000 Hz make 960 frames due in all, less those already made.
        const int64_t due = (clock_.nowNs() - startNs_) * sampleRate() / 1'000'000'000;
        while (made_ < due) {
            const int n = int(std::min<int64_t>(due - made_, int64_t(chunk_.size() / 2)));
            for (int i = 0; i < n; ++i) {
                if (programme_) {
                    const size_t at = size_t(2 * (made_ + i));
                    // Both samples of a pair must exist: 6 floats give frames 0 to 2, then
                    // silence.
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
// ALSA

AlsaCapture::AlsaCapture(const QString& name, const QString& pcm, int firstChannel, int sampleRate,
                         int framesPerBuffer)
    : CaptureDevice(sampleRate), name_(name), firstChannel_(std::max(0, firstChannel)),
      framesPerBuffer_(framesPerBuffer), stream_(*this, pcm, true), stereo_(size_t(4096) * 2, 0.0f) {}

// The stream must stop here: stereo_ is declared after stream_, so it is destroyed first, while
// alsaPeriod() could still be filling it.
AlsaCapture::~AlsaCapture() {
    stop();
}

bool AlsaCapture::start(QString* error) {
    if (stream_.running()) return true;
    // The pair's two inputs, or as many as the PCM gives: a mono input plays on both sides.
    if (!stream_.start(firstChannel_ + 2, sampleRate(), framesPerBuffer_, error)) return false;
    // Settled before go(), since alsaPeriod() reads both without a lock. With firstChannel_ 2 and
    // only 3 channels given, input 2 feeds both sides; with one channel, firstChannel_ becomes 0.
    channels_ = stream_.channels();
    firstChannel_ = std::min(firstChannel_, channels_ - 1);
    stream_.go();
    return true;
}

void AlsaCapture::alsaPeriod(float* samples, int frames) {
    const int right = firstChannel_ + 1 < channels_ ? firstChannel_ + 1 : firstChannel_;
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, int(stereo_.size() / 2));
        for (int i = 0; i < n; ++i) {
            const float* frame = samples + size_t(done + i) * size_t(channels_);
            stereo_[size_t(2 * i)] = frame[firstChannel_];
            stereo_[size_t(2 * i + 1)] = frame[right];
        }
        captured(stereo_.data(), n);
        done += n;
    }
}

} // namespace audioengine
