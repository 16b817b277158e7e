#pragma once
// A device that renders only when asked, as fast as it can, on the calling thread: tests play a
// sound and read the samples that came out. A stream short of decoded data decodes in place instead
// of dropping out, so the output never depends on the machine's speed. After each render the events
// raised are posted to the main thread.

#include "platform/audioengine/device.h"
#include "platform/audioengine/wav_writer.h"

#include <array>
#include <memory>
#include <vector>

namespace audioengine {

class Engine;

class OfflineDevice final : public Device {
public:
    explicit OfflineDevice(Engine& engine, int framesPerBuffer = 128, int channels = 2);
    ~OfflineDevice() override;

    QString name() const override { return QStringLiteral("Offline device"); }
    bool start(QString*) override {
        running_ = true;
        return true;
    }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }
    bool rendersOnCallingThread() const override { return true; }

    // Renders this many frames now, in whole periods (the last one may be shorter).
    void render(int64_t frames);
    void renderMs(double ms);

    // Off: a stream short of decoded data drops out as on a real device (to test underruns).
    void setBlocking(bool on) { blocking_ = on; }

    // Keeps what each output played (stereo interleaved) and what the device's channels carried
    // (channels() interleaved) while on.
    void setRecording(bool on) { recording_ = on; }
    std::vector<float> recorded(const Mixer* output) const;
    const std::vector<float>& recordedMix() const { return mix_; }
    // One channel of what the device carried.
    std::vector<float> recordedChannel(int channel) const;
    void clearRecording();

protected:
    void outputRendered(int slot, const float* frames, int count) override;
    void captureOpened(int slot, const QString& path) override;
    void captureClosed(int slot) override;

private:
    Engine& engine_;
    bool running_ = true;
    bool recording_ = false;
    bool blocking_ = true;
    std::vector<float> buffer_;
    std::vector<float> mix_;
    std::array<std::vector<float>, kMaxOutputs> perOutput_;
    std::array<const Mixer*, kMaxOutputs> owners_{};
    std::array<std::unique_ptr<WavWriter>, kMaxOutputs> captures_;
};

} // namespace audioengine
