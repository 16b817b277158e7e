#pragma once
// Where outputs play. A device renders every output attached to it, once per period: a PortAudio
// device in its callback, the null device on a thread paced by the engine's clock, the offline device
// when a test asks for frames. A device has one or more channels; each output is stereo and goes to
// its own pair of channels (first, first + 1), where outputs that share a pair are summed. On a
// one-channel device an output at channel 0 plays as the half sum of its two sides.

#include "platform/audioengine/render_priority.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace audioengine {

class Mixer;

class Device {
public:
    static constexpr int kMaxOutputs = 8;

    Device(int sampleRate, int framesPerBuffer, int channels = 2);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int sampleRate() const { return sampleRate_; }
    int framesPerBuffer() const { return framesPerBuffer_; }
    int channels() const { return channels_; }
    // Whether an output can start at that channel.
    bool fitsOutputAt(int firstChannel) const {
        return firstChannel == 0 || (firstChannel > 0 && firstChannel + 2 <= channels_);
    }
    // Main thread: gives the device more channels (never fewer). A running device is stopped and
    // started again with them; its outputs stay attached where they are.
    bool widen(int channels, QString* error);
    virtual QString name() const = 0;
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    virtual int64_t outputLatencyFrames() const { return 0; }
    // True once the device went away under its outputs (PortAudioDevice); it never starts again.
    virtual bool lost() const { return false; }
    // True when the device renders on the thread that asks it to (the offline device).
    virtual bool rendersOnCallingThread() const { return false; }

    // Main thread. `capturePath`: a native path of a WAV file that receives what this output plays
    // (the null and offline devices; ignored by real devices). `firstChannel`: where the output's left
    // side goes; refused when its pair does not fit the device.
    bool attach(Mixer* mixer, const QString& capturePath = {}, int firstChannel = 0);
    void detach(Mixer* mixer);
    int attachedCount() const;
    // Main thread: the outputs attached, with the first channel of each.
    std::vector<std::pair<Mixer*, int>> attachedOutputs() const;

    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    int64_t framesRendered() const { return framesRendered_.load(std::memory_order_acquire); }
    // What the render thread got when it asked for real-time priority, and the system's refusal.
    RenderPriority renderPriority() const {
        return RenderPriority(priority_.load(std::memory_order_acquire));
    }
    int renderPriorityRefusal() const { return priorityRefusal_.load(std::memory_order_relaxed); }
    // Benchmarks only: the render leaves the mix unclipped, as it was before overs were clipped, so
    // that one run weighs the clip against the same render without it. On otherwise.
    void setClipToFullScale(bool on) { clip_.store(on, std::memory_order_relaxed); }

protected:
    // Render thread: renders every attached output for one period into `out` (channels() interleaved).
    void renderCycle(float* out, int frames, bool blocking);
    // Called for each output after it rendered (capture); the default does nothing.
    virtual void outputRendered(int slot, const float* frames, int count) {}
    virtual void captureOpened(int slot, const QString& path) {}
    virtual void captureClosed(int slot) {}
    // Waits until no render cycle that could see the slot's old content is running (on a lost device,
    // whose callback may never come back, a short while at most).
    void waitForCycle();
    Mixer* outputAt(int slot) const { return outputs_[size_t(slot)].load(); }
    // Render thread: asks for real-time priority and keeps the outcome for the engine to log.
    void takeRenderPriority();
    // While stopped: the period a device that refused the one asked for opened with.
    void setFramesPerBuffer(int frames) { framesPerBuffer_ = frames; }

    std::atomic<uint64_t> underruns_{0};

private:
    const int sampleRate_;
    int framesPerBuffer_; // changed only while the device is stopped
    int channels_;        // changed only while the device is stopped
    std::array<std::atomic<Mixer*>, kMaxOutputs> outputs_{};
    std::array<std::atomic<int>, kMaxOutputs> firstChannels_{};
    std::vector<float> mixBuffer_;
    std::atomic<int64_t> framesRendered_{0};
    std::atomic<bool> inCycle_{false};
    std::atomic<uint64_t> cycles_{0};
    std::atomic<int> priority_{int(RenderPriority::Untried)};
    std::atomic<int> priorityRefusal_{0};
    std::atomic<bool> clip_{true};
};

} // namespace audioengine
