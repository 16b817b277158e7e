#pragma once
// A sound card, or any PCM of the ALSA configuration, opened by its ALSA name with as many channels as
// its outputs need: its stream's thread renders the attached outputs one period at a time (the period
// the engine asks for, or the nearest the PCM takes) and writes them in the PCM's own sample format.
// An xrun is counted as an underrun and recovered; a PCM that is gone (-ENODEV) or that renders no
// period for kStallMs is "lost": the engine's watchdog moves its outputs elsewhere. Its open and its end
// never wait past their bounds (AlsaStream).

#include "platform/audioengine/alsa_stream.h"
#include "platform/audioengine/device.h"

#include <vector>

namespace audioengine {

class AlsaDevice final : public Device, private AlsaStream::Client {
public:
    // `name`: as the device lists show it; `pcm`: the ALSA name it is opened by.
    AlsaDevice(const QString& name, const QString& pcm, int channels, int sampleRate, int framesPerBuffer);
    ~AlsaDevice() override;

    QString name() const override { return name_; }
    const QString& pcm() const { return pcm_; }
    bool start(QString* error) override;
    void stop() override;
    bool running() const override { return stream_.running() && !lost_; }
    int64_t outputLatencyFrames() const override { return stream_.latencyFrames(); }
    bool lost() const override { return lost_; }
    bool checkLost(int64_t nowMs, QString* why) override;

private:
    void alsaPeriod(float* samples, int frames) override;

    QString name_;
    QString pcm_;
    AlsaStream stream_;
    bool lost_ = false;
    std::atomic<bool> priorityAsked_{false}; // by the stream's thread
    uint64_t xrunsSeen_ = 0;                 // main thread
};

} // namespace audioengine
