#pragma once
// Where recordings take their sound from. A capture device hands stereo frames at the engine's rate
// to one reader on the main thread through a lock-free ring: an ALSA input stream fills it from its
// thread, a JACK input pair from the process callback, neither of which blocks or allocates; the null
// input (no sound card: the demo station, CI) makes a test tone paced by the engine's clock when the
// reader asks.

#include "platform/audioengine/alsa_stream.h"
#include "platform/audioengine/sample_ring.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {

class Clock;

class CaptureDevice {
public:
    // Half a second at 48 kHz: the reader looks every 20 ms, so only a stalled reader loses sound.
    static constexpr int kRingFrames = 1 << 15;

    explicit CaptureDevice(int sampleRate) : sampleRate_(sampleRate), ring_(kRingFrames) {}
    virtual ~CaptureDevice() = default;
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    int sampleRate() const { return sampleRate_; }
    virtual QString name() const = 0;
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

    // Main thread: up to `maxFrames` stereo frames (interleaved, -1..1) captured since the last read.
    virtual int read(float* frames, int maxFrames) { return ring_.read(frames, maxFrames); }
    // Frames lost because the reader was late.
    uint64_t overruns() const { return ring_.dropped(); }

protected:
    // Capture thread: hands captured stereo frames to the reader.
    void captured(const float* frames, int count) { ring_.write(frames, count); }

private:
    const int sampleRate_;
    SampleRing ring_;
};

// No sound card: a sine tone (both sides alike) for as long as the clock says has passed since the
// start. On a clock that stands still it gives nothing. Given a programme (stereo frames), it gives
// that instead, once, then silence.
class ToneCapture final : public CaptureDevice {
public:
    ToneCapture(Clock& clock, int sampleRate, std::shared_ptr<const std::vector<float>> programme = {},
                double frequency = 1000.0, float amplitude = 0.5f);

    QString name() const override;
    bool start(QString* error) override;
    void stop() override { running_ = false; }
    bool running() const override { return running_; }
    int read(float* frames, int maxFrames) override;

private:
    Clock& clock_;
    double frequency_;
    float amplitude_;
    std::shared_ptr<const std::vector<float>> programme_;
    bool running_ = false;
    int64_t startNs_ = 0;
    int64_t made_ = 0;
    std::vector<float> chunk_;
};

// One input stereo pair (or the one input of a mono device) of an ALSA PCM, opened by its name.
class AlsaCapture final : public CaptureDevice, private AlsaStream::Client {
public:
    AlsaCapture(const QString& name, const QString& pcm, int firstChannel, int sampleRate,
                int framesPerBuffer);
    ~AlsaCapture() override;

    QString name() const override { return name_; }
    bool start(QString* error) override;
    void stop() override { stream_.stop(); }
    bool running() const override { return stream_.running(); }

private:
    void alsaPeriod(float* samples, int frames) override;

    QString name_;
    int firstChannel_;
    int framesPerBuffer_;
    AlsaStream stream_;
    int channels_ = 0; // what the PCM opened with, set before its thread runs
    std::vector<float> stereo_;
};

} // namespace audioengine
