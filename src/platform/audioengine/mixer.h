#pragma once
// One output (a pipe): its streams, mixed in the device callback, with a left/right output level and
// peak meters. Events of its streams come out of `streamEvent` on the main thread. The streams'
// transport commands reach the render thread through the output's command queue, applied at the start
// of each block; when no other thread renders the output (no device, a stopped one, or the offline
// device, which renders on the calling thread) the main thread applies them itself when it needs to.

#include "platform/audioengine/events.h"
#include "platform/audioengine/spsc_queue.h"
#include "platform/audioengine/voice.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QTimer;

namespace audioengine {

class Engine;
class Device;

class Mixer : public QObject {
    Q_OBJECT

public:
    Mixer(Engine& engine, int streams, const QString& name);
    ~Mixer() override;

    Engine& engine() { return engine_; }
    const QString& name() const { return name_; }
    // What its JACK ports are named after ("pipe0": "pipe0_L" and "pipe0_R"); by default its name
    // without blanks, in lower case.
    const QString& portName() const { return portName_; }
    void setPortName(const QString& name) { portName_ = name; }
    int streamCount() const { return int(voices_.size()); }
    Voice& stream(int index) { return *voices_.at(size_t(index)); }
    std::shared_ptr<Voice> streamPtr(int index) { return voices_.at(size_t(index)); }

    // The output level of each side in dB, reached over a short ramp.
    void setLevelDb(float left, float right);
    // Output peaks (0..1) since the last call.
    std::pair<float, float> takePeaks();
    // The device this output plays on (set by Device::attach), and its latency in frames.
    Device* device() const { return device_.load(std::memory_order_acquire); }
    int64_t latencyFrames() const { return latency_.load(std::memory_order_relaxed); }
    uint64_t droppedEvents() const { return droppedEvents_.load(std::memory_order_relaxed); }

    // Main thread: queues a stream's command. A full queue never loses one: what it cannot take waits
    // on the main thread, in order, and goes as soon as there is room (a timer keeps trying).
    void sendCommand(const VoiceCommand& command);
    // Main thread: when no other thread renders this output, applies the queued commands now.
    void settleHere();
    // Main thread: what waits for room in the queue goes now (the offline device, before it renders).
    void flushHeld();
    size_t heldCommands() const { return held_.size(); }

    // Render thread.
    void render(float* out, int frames, int64_t deviceFrame, bool blocking);
    void pushEvent(const StreamEvent& event);

    // Dispatcher: takes the next pending event.
    bool popEvent(StreamEvent& event) { return events_.pop(event); }
    // Posts a queued delivery of the event to the main thread (any thread).
    void deliverLater(const StreamEvent& event);

    // Main thread: keeps the device this output plays on (its owner's, or the one the engine moved
    // it onto) while it plays there.
    void holdDevice(std::shared_ptr<Device> device) { heldDevice_ = std::move(device); }

signals:
    void streamEvent(const audioengine::StreamEvent& event);
    // The device went away under this output (the engine has moved it onto the null device, where its
    // streams go on as they stood; the owner ends what played).
    void deviceLost(const QString& device);
    // The engine moved this output from the null device standing in onto the device it waited for.
    void deviceJoined(const QString& device);

private:
    friend class Device;
    static constexpr size_t kCommandQueue = 256;
    bool rendersHere() const;
    void applyCommands();

    Engine& engine_;
    QString name_;
    QString portName_;
    std::vector<std::shared_ptr<Voice>> voices_;
    SpscQueue<StreamEvent, 1024> events_;
    SpscQueue<VoiceCommand, kCommandQueue> commands_;
    std::deque<VoiceCommand> held_; // main thread
    QTimer* heldTimer_ = nullptr;
    bool heldLogged_ = false;
    std::atomic<uint64_t> droppedEvents_{0};
    std::atomic<Device*> device_{nullptr};
    std::atomic<int64_t> latency_{0};
    std::atomic<float> levelL_{1.0f};
    std::atomic<float> levelR_{1.0f};
    float curL_ = 1.0f;
    float curR_ = 1.0f;
    std::atomic<float> peakL_{0.0f};
    std::atomic<float> peakR_{0.0f};
    std::vector<float> scratch_;
    std::vector<float> scratch2_;
    bool pushedThisBlock_ = false;
    std::shared_ptr<Device> heldDevice_;
};

} // namespace audioengine
