#pragma once
// One output (a pipe): its streams, mixed in the device callback, with a left/right output level and
// peak meters. Events of its streams come out of `streamEvent` on the main thread.

#include "platform/audioengine/events.h"
#include "platform/audioengine/spsc_queue.h"
#include "platform/audioengine/voice.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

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

    // Render thread.
    void render(float* out, int frames, int64_t deviceFrame, bool blocking);
    void pushEvent(const StreamEvent& event);

    // Dispatcher: takes the next pending event.
    bool popEvent(StreamEvent& event) { return events_.pop(event); }
    // Posts a queued delivery of the event to the main thread (any thread).
    void deliverLater(const StreamEvent& event);

signals:
    void streamEvent(const audioengine::StreamEvent& event);

private:
    friend class Device;
    Engine& engine_;
    QString name_;
    std::vector<std::shared_ptr<Voice>> voices_;
    SpscQueue<StreamEvent, 1024> events_;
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
};

} // namespace audioengine
