#pragma once
// Where outputs play. A device renders every output attached to it, once per period, and sums them:
// a PortAudio device in its callback, the null device on a thread paced by the engine's clock, the
// offline device when a test asks for frames.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {

class Mixer;

class Device {
public:
    static constexpr int kMaxOutputs = 8;

    Device(int sampleRate, int framesPerBuffer);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int sampleRate() const { return sampleRate_; }
    int framesPerBuffer() const { return framesPerBuffer_; }
    virtual QString name() const = 0;
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    virtual int64_t outputLatencyFrames() const { return 0; }

    // Main thread. `capturePath`: a native path of a WAV file that receives what this output plays
    // (the null and offline devices; ignored by real devices).
    bool attach(Mixer* mixer, const QString& capturePath = {});
    void detach(Mixer* mixer);
    int attachedCount() const;

    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    int64_t framesRendered() const { return framesRendered_.load(std::memory_order_acquire); }

protected:
    // Render thread: renders every attached output for one period into `out` (stereo interleaved).
    void renderCycle(float* out, int frames, bool blocking);
    // Called for each output after it rendered (capture); the default does nothing.
    virtual void outputRendered(int slot, const float* frames, int count) {}
    virtual void captureOpened(int slot, const QString& path) {}
    virtual void captureClosed(int slot) {}
    // Waits until no render cycle that could see the slot's old content is running.
    void waitForCycle();
    Mixer* outputAt(int slot) const { return outputs_[size_t(slot)].load(); }

    std::atomic<uint64_t> underruns_{0};

private:
    const int sampleRate_;
    const int framesPerBuffer_;
    std::array<std::atomic<Mixer*>, kMaxOutputs> outputs_{};
    std::vector<float> mixBuffer_;
    std::atomic<int64_t> framesRendered_{0};
    std::atomic<bool> inCycle_{false};
    std::atomic<uint64_t> cycles_{0};
};

} // namespace audioengine
