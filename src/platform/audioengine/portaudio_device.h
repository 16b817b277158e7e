#pragma once
// A sound card through PortAudio (ALSA, or JACK when a JACK server runs), opened with as many channels
// as its outputs need: the callback renders the attached outputs; underflows reported by PortAudio
// are counted.

#include "platform/audioengine/device.h"

namespace audioengine {

class PortAudioDevice final : public Device {
public:
    PortAudioDevice(int paIndex, const QString& name, int channels, int sampleRate, int framesPerBuffer);
    ~PortAudioDevice() override;

    QString name() const override { return name_; }
    bool start(QString* error) override;
    void stop() override;
    bool running() const override { return stream_ != nullptr; }
    int64_t outputLatencyFrames() const override { return latency_; }

    // The PortAudio callback's body (audio thread).
    void process(float* out, int frames, bool underflow);

private:
    int paIndex_;
    QString name_;
    void* stream_ = nullptr;
    int64_t latency_ = 0;
    std::atomic<bool> priorityAsked_{false}; // by this stream's callback thread
};

} // namespace audioengine
