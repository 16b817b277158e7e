#pragma once
// The device used when there is no sound card (the demo station, CI): a thread renders one period at
// the start of each period of the engine's clock, and can write what each output plays into a WAV
// file, so that an engineer can check a station's output without hardware. On a clock that stands
// still it renders nothing; when the clock jumps it renders every period it owes. A period whose own
// render took a whole period or more (the program fell behind) counts in underruns(), which the engine
// logs as it logs a card's; one only started late (a loaded machine ran the thread late, the clock
// jumped) is caught up at once and is nobody's underrun: no card stands behind it to miss it.

#include "platform/audioengine/device.h"
#include "platform/audioengine/wav_writer.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace audioengine {

class Clock;

class NullDevice final : public Device {
public:
    NullDevice(Clock& clock, int sampleRate, int framesPerBuffer, int channels = 2);
    ~NullDevice() override;

    QString name() const override;
    bool start(QString* error) override;
    void stop() override;
    bool running() const override { return thread_.joinable(); }

protected:
    void outputRendered(int slot, const float* frames, int count) override;
    void captureOpened(int slot, const QString& path) override;
    void captureClosed(int slot) override;

private:
    void loop();

    Clock& clock_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::vector<float> buffer_;
    std::array<std::unique_ptr<WavWriter>, kMaxOutputs> captures_;
};

} // namespace audioengine
