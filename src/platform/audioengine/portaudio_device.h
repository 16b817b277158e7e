#pragma once
// A sound card through PortAudio (ALSA, or JACK when a JACK server runs), opened with as many channels
// as its outputs need: the callback renders the attached outputs; underflows reported by PortAudio
// are counted. A stream that stops by itself (a JACK server gone, a USB card unplugged) or no longer
// renders is "lost": the engine's watchdog asks `checkLost` and moves the device's outputs elsewhere.
// The end of its stream never waits unbounded (PortAudioLibrary::endStream).

#include "platform/audioengine/device.h"

#include <memory>

namespace audioengine {

class PortAudioLibrary;

class PortAudioDevice final : public Device {
public:
    // A stream that renders no period for this long is lost, even if PortAudio still calls it active.
    static constexpr int64_t kStallMs = 2000;

    PortAudioDevice(std::shared_ptr<PortAudioLibrary> library, int paIndex, const QString& name, int channels,
                    int sampleRate, int framesPerBuffer);
    ~PortAudioDevice() override;

    QString name() const override { return name_; }
    bool start(QString* error) override;
    void stop() override;
    bool running() const override { return stream_ != nullptr; }
    int64_t outputLatencyFrames() const override { return latency_; }
    bool lost() const override { return lost_; }
    // Main thread: whether the stream is lost at `nowMs` (any steady time in ms); says why once.
    bool checkLost(int64_t nowMs, QString* why);

    // The PortAudio callback's body (audio thread).
    void process(float* out, int frames, bool underflow);

private:
    std::shared_ptr<PortAudioLibrary> library_;
    int paIndex_;
    QString name_;
    void* stream_ = nullptr;
    int64_t latency_ = 0;
    bool lost_ = false;
    int64_t lastFrames_ = -1;
    int64_t lastProgressMs_ = 0;
    std::atomic<bool> priorityAsked_{false}; // by this stream's callback thread
};

} // namespace audioengine
