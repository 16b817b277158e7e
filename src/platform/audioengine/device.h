#pragma once
// Where outputs play. A device renders every output attached to it, once per period: an ALSA device on
// its stream's thread, a JACK device in the server's process callback, the null device on a thread
// paced by the engine's clock, the offline device when a test asks for frames. A device has one or more
// channels; each output is stereo and goes to its own pair of channels (first, first + 1), where
// outputs that share a pair are summed. On a one-channel device an output at channel 0 plays as the
// half sum of its two sides. On JACK each output has a port pair of its own instead.

#include "platform/audioengine/render_priority.h"

#include <QString>
#include <algorithm>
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
    // Every player pipe, the pre-listen player and every card pair on one device.
    static constexpr int kMaxOutputs = 16;
    // A device that renders no period for this long is lost, even if its driver says it runs.
    static constexpr int64_t kStallMs = 1000;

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
    // True once the device went away under its outputs (a sound card or server); it never starts again.
    virtual bool lost() const { return false; }
    // Main thread, the engine's watchdog: whether the device is lost at `nowMs` (any steady time in
    // ms), with why, said once; a real device also when it rendered nothing for kStallMs.
    virtual bool checkLost(int64_t nowMs, QString* why) { return false; }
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

    // The periods the program itself rendered late (a card's underruns).
    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // The xruns the device's sound server reported, of whichever of its clients (0 without a server).
    virtual uint64_t serverXruns() const { return 0; }
    int64_t framesRendered() const { return framesRendered_.load(std::memory_order_acquire); }
    // What the render thread got when it asked for real-time priority, and the system's refusal.
    RenderPriority renderPriority() const {
        return RenderPriority(priority_.load(std::memory_order_acquire));
    }
    int renderPriorityRefusal() const { return priorityRefusal_.load(std::memory_order_relaxed); }
    // Benchmarks only: the render leaves the mix unclipped, as it was before overs were clipped, so
    // that one run weighs the clip against the same render without it. On otherwise.
    void setClipToFullScale(bool on) { clip_.store(on, std::memory_order_relaxed); }

    // Tests only: work of the test's own in each period's render, on the render thread, once every
    // output has rendered: a render that runs long by a condition of the test's (as a heavy mix on a
    // loaded core runs long), not by the machine's speed. Like the render, it never blocks, allocates
    // or locks; it may spin.
    class RenderWork {
    public:
        virtual void rendered(int frames) = 0;

    protected:
        ~RenderWork() = default;
    };
    // Main thread: the work of each period from now on (nullptr: none). Once it returns, no period
    // does the work it replaced.
    void setRenderWork(RenderWork* work);

protected:
    // Where one output's stereo frames go once rendered (JACK: its own ports).
    class OutputSink {
    public:
        // Render thread: `count` stereo frames of the output in `slot` (first channel `first`), the
        // `offset`-th frame of the period on.
        virtual void deliver(int slot, int first, const float* stereo, int offset, int count) = 0;

    protected:
        ~OutputSink() = default;
    };
    // Render thread: renders every attached output for one period into `out` (channels() interleaved).
    void renderCycle(float* out, int frames, bool blocking);
    // The same, each output's frames handed to `sink` (no clip: the sink holds them to full scale).
    void renderCycle(OutputSink& sink, int frames, bool blocking);
    // Main thread, inside attach and detach: an output took or left a slot (JACK names its ports).
    virtual void outputAttached(int slot, Mixer* mixer, int firstChannel) {}
    virtual void outputDetached(int slot) {}
    // The watchdog's measure for a real device: true when nothing was rendered for kStallMs.
    bool stalled(int64_t nowMs, QString* why);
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
    // While stopped: the period and the channels a device that refused those asked for opened with.
    void setFramesPerBuffer(int frames) { framesPerBuffer_ = frames; }
    void setChannels(int channels) { channels_ = std::max(1, channels); }

    std::atomic<uint64_t> underruns_{0};

private:
    // Renders every attached output, chunk by chunk, handing each chunk to deliver(slot, first
    // channel, frames, offset in the period, count).
    template <typename Deliver> void renderEach(int frames, bool blocking, Deliver&& deliver);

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
    std::atomic<RenderWork*> renderWork_{nullptr};
    int64_t lastFrames_ = -1; // main thread (stalled)
    int64_t lastProgressMs_ = 0;
};

} // namespace audioengine
