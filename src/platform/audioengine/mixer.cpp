/*
 * Mixes a set of voices into one interleaved stereo output and carries commands to them and events
 * back. Commands go through a queue that render() empties before it mixes; when that queue is full
 * they wait in held_, which a timer retries. When no running device renders on a thread of its
 * own, the calling thread applies the queue itself. Events pushed while rendering are queued, and
 * the engine's dispatcher is woken once the block is done.
 */
#include "platform/audioengine/mixer.h"

#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace audioengine {

namespace {
constexpr double kLevelRampMs = 10.0;
constexpr int kHeldRetryMs = 2;
} // namespace

Mixer::Mixer(Engine& engine, int streams, const QString& name)
    : engine_(engine), name_(name), portName_(name.toLower().remove(QLatin1Char(' '))) {
    voices_.reserve(size_t(std::max(0, streams)));
    for (int i = 0; i < streams; ++i) {
        voices_.push_back(std::make_shared<Voice>(engine, *this, i));
        engine.addVoice(voices_.back());
    }
    scratch_.resize(size_t(Voice::kMaxBlock) * 2);
    scratch2_.resize(size_t(Voice::kMaxBlock) * 2);
    engine.addMixer(this);
}

Mixer::~Mixer() {
    if (Device* d = device()) d->detach(this);
    engine_.removeMixer(this);
    for (auto& v : voices_) {
        v->close();
        engine_.removeVoice(v.get());
    }
}

void Mixer::setLevelDb(float left, float right) {
    // 0 dB gives a gain of 1, -20 dB gives 0.1, and -120 dB or less gives exactly 0, so the output
    // can be fully silent.
    auto gain = [](float db) { return db <= -120.0f ? 0.0f : std::pow(10.0f, db / 20.0f); };
    levelL_.store(gain(left), std::memory_order_relaxed);
    levelR_.store(gain(right), std::memory_order_relaxed);
}

std::pair<float, float> Mixer::takePeaks() {
    return {peakL_.exchange(0.0f, std::memory_order_relaxed),
            peakR_.exchange(0.0f, std::memory_order_relaxed)};
}

// True lets the caller drain commands_ itself, as flushHeld() and settleHere() do.
bool Mixer::rendersHere() const {
    const Device* d = device();
    return !d || d->rendersOnCallingThread() || !d->running();
}

void Mixer::sendCommand(const VoiceCommand& command) {
    flushHeld();
    // A new command may enter the queue directly only when nothing is held; otherwise it would
    // overtake older ones.
    if (held_.empty() && commands_.push(command)) return;
    held_.push_back(command);
    flushHeld();
    if (held_.empty()) return;
    if (!heldLogged_) {
        heldLogged_ = true;
        engine_.log(
            LogLevel::Warning,
            QStringLiteral("%1: stream commands wait for the output to render (queue full)").arg(name_));
    }
    if (!heldTimer_) {
        heldTimer_ = new QTimer(this);
        heldTimer_->setInterval(kHeldRetryMs);
        connect(heldTimer_, &QTimer::timeout, this, [this] {
            flushHeld();
            if (held_.empty()) heldTimer_->stop();
        });
    }
    if (!heldTimer_->isActive()) heldTimer_->start();
}

void Mixer::flushHeld() {
    while (!held_.empty()) {
        if (commands_.push(held_.front())) {
            held_.pop_front();
            continue;
        }
        if (!rendersHere()) return;
        // Emptying the full queue here makes room, so the next push of the same held command can
        // succeed and the loop moves on.
        applyCommands();
        for (auto& v : voices_)
            v->publish();
    }
}

void Mixer::settleHere() {
    if (!rendersHere()) return;
    flushHeld();
    applyCommands();
    for (auto& v : voices_)
        v->publish();
}

void Mixer::applyCommands() {
    VoiceCommand c;
    while (commands_.pop(c))
        voices_[size_t(c.voice)]->apply(c);
    for (auto& v : voices_)
        v->takeNetworkReady();
}

void Mixer::pushEvent(const StreamEvent& event) {
    // A full queue loses the event and counts it; the caller is never made to wait.
    if (!events_.push(event)) droppedEvents_.fetch_add(1, std::memory_order_relaxed);
    pushedThisBlock_ = true;
}

void Mixer::deliverLater(const StreamEvent& event) {
    QPointer<Mixer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, event] {
            if (self) emit self->streamEvent(event);
        },
        Qt::QueuedConnection);
}

void Mixer::render(float* out, int frames, int64_t deviceFrame, bool blocking) {
    pushedThisBlock_ = false;
    applyCommands();
    RenderContext ctx;
    ctx.blocking = blocking;
    ctx.scratch = scratch_.data();
    ctx.scratch2 = scratch2_.data();
    ctx.latencyFrames = latency_.load(std::memory_order_relaxed);
    const float targetL = levelL_.load(std::memory_order_relaxed);
    const float targetR = levelR_.load(std::memory_order_relaxed);
    // The step is for a full swing from 0 to 1: at 48000 frames a second, 10 ms is 480 frames, so
    // 1/480 a frame. A change from 1 to 0.5 takes half as long.
    const float rampStep = float(1.0 / double(std::max<int64_t>(1, engine_.msToFrames(kLevelRampMs))));
    float pl = 0.0f, pr = 0.0f;
    for (int done = 0; done < frames;) {
        // The scratch buffers hold kMaxBlock stereo frames, so a longer request is rendered in
        // pieces, each with its own deviceFrame.
        const int n = std::min(frames - done, Voice::kMaxBlock);
        float* block = out + size_t(done) * 2;
        std::fill(block, block + size_t(n) * 2, 0.0f);
        ctx.deviceFrame = deviceFrame + done;
        for (auto& v : voices_)
            v->render(block, n, ctx);
        for (int i = 0; i < n; ++i) {
            // The output level moves towards its target by a linear step, so a fader never clicks.
            curL_ += std::clamp(targetL - curL_, -rampStep, rampStep);
            curR_ += std::clamp(targetR - curR_, -rampStep, rampStep);
            block[2 * i] *= curL_;
            block[2 * i + 1] *= curR_;
            pl = std::max(pl, std::fabs(block[2 * i]));
            pr = std::max(pr, std::fabs(block[2 * i + 1]));
        }
        done += n;
    }
    for (auto& v : voices_)
        v->publish();
    // Peaks are only raised here, so the largest one since the last takePeaks() survives several
    // short renders.
    if (pl > peakL_.load(std::memory_order_relaxed)) peakL_.store(pl, std::memory_order_relaxed);
    if (pr > peakR_.load(std::memory_order_relaxed)) peakR_.store(pr, std::memory_order_relaxed);
    if (pushedThisBlock_) engine_.wakeDispatcher();
}

} // namespace audioengine
