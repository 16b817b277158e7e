/*
 * Runs the engine's threads around the audio render. Worker threads keep topping up the registered
 * voices, and a dispatcher thread takes the events out of each mixer's queue and posts them on to
 * the main thread. A one-second timer on the engine's own thread compares underrun counters with
 * what was last reported and logs the growth. voicesMutex_ guards the voice list and
 * dispatchMutex_ the mixers with their reported counts; each kind of thread sleeps on a semaphore
 * paired with a pending flag. Log lines from other threads are queued to the engine's thread, so
 * the sink is written from there.
 */
#include "platform/audioengine/engine.h"

#include "platform/audioengine/mixer.h"
#include "platform/audioengine/null_device.h"
#include "platform/audioengine/offline_device.h"
#include "platform/audioengine/voice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <jack/jack.h>
#include <soundtouch/SoundTouch.h>

namespace audioengine {

namespace {

// ALSA writes its complaints (no card) on stderr; the engine reports what matters itself. JACK's are
// silenced by the JACK link.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

constexpr int kUnderrunReportMs = 1000;

} // namespace

Engine::Engine(const EngineOptions& options)
    : options_(options), clock_(options.clock ? options.clock : &steadyClock()),
      sink_(options.log ? options.log : &silent_) {
    av_log_set_level(AV_LOG_QUIET); // failures reach the log sink through the engine's own reports
    for (int i = 0; i < options_.decoderThreads; ++i)
        workers_.emplace_back([this] { workerLoop(); });
    dispatcher_ = std::thread([this] { dispatcherLoop(); });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Engine::reportUnderruns);
    timer->start(kUnderrunReportMs);
    if (options_.realDevices) {
        snd_lib_error_set_handler(&silentAlsa);
        JackLink::Options jack;
        jack.clientName = clientName();
        jack.sampleRate = options_.sampleRate;
        jack.connections = options_.jackConnections;
        // From the link's thread, queued to this one.
        jack.opened = [this](std::shared_ptr<JackDevice> d) {
            // The lambda holds its own reference to the device, which keeps it alive until the
            // queued call runs. With the engine as context object, a call still queued when the
            // engine dies is dropped.
            QMetaObject::invokeMethod(
                this, [this, d] { jackOpened(d); }, Qt::QueuedConnection);
        };
        jack.log = [this](LogLevel level, const QString& text) { log(level, text); };
        jack_ = std::make_unique<JackLink>(std::move(jack));
    }
    startWatchdog();
}

// The flag is set before the semaphores are released, so a thread that wakes sees it and leaves
// its loop. One release per worker wakes them without waiting out their timeouts; the joins come
// before the members they use are destroyed.
Engine::~Engine() {
    stopping_ = true;
    for (size_t i = 0; i < workers_.size(); ++i)
        workSignal_.release();
    dispatchSignal_.release();
    for (auto& w : workers_)
        w.join();
    dispatcher_.join();
    // Its end waits for the server a short while at most.
    jack_.reset();
}

// Rounds to the nearest frame: at 44100 Hz, 1 ms is 44.1 and gives 44, which framesToMs turns back
// into about 0.998 ms.
int64_t Engine::msToFrames(double ms) const {
    return std::llround(ms * options_.sampleRate / 1000.0);
}

double Engine::framesToMs(int64_t frames) const {
    return double(frames) * 1000.0 / options_.sampleRate;
}

QString Engine::versionText() {
    const unsigned av = avcodec_version();
    return QStringLiteral("libavcodec %1.%2.%3, alsa-lib %4, JACK %5, SoundTouch %6")
        .arg(AV_VERSION_MAJOR(av))
        .arg(AV_VERSION_MINOR(av))
        .arg(AV_VERSION_MICRO(av))
        .arg(QString::fromUtf8(snd_asoundlib_version()))
        .arg(QString::fromUtf8(jack_get_version_string()))
        .arg(QString::fromUtf8(soundtouch::SoundTouch::getVersionString()));
}

QString Engine::clientName() const {
    if (!options_.clientName.isEmpty()) return options_.clientName;
    const QString program = QCoreApplication::applicationName();
    return program.isEmpty() ? QStringLiteral("ZQ3_Rotalier") : program;
}

// ------------------------------------------------------------------------------------------------
// Decoder workers

void Engine::addVoice(const std::shared_ptr<Voice>& voice) {
    std::lock_guard lock(voicesMutex_);
    voices_.push_back(voice);
}

// A worker may still hold the voice in its snapshot, so it can be filled once more after this
// returns; the shared pointer keeps it valid until then.
void Engine::removeVoice(const Voice* voice) {
    std::lock_guard lock(voicesMutex_);
    std::erase_if(voices_, [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; });
}

// Calls made before a worker clears the flag collapse into one release, so the semaphore's count
// does not pile up.
void Engine::wakeWorkers() {
    if (!workPending_.exchange(true, std::memory_order_acq_rel)) workSignal_.release();
}

void Engine::workerLoop() {
    std::vector<std::shared_ptr<Voice>> snapshot;
    while (!stopping_.load()) {
        (void)workSignal_.try_acquire_for(std::chrono::milliseconds(50));
        // Cleared before the voices are looked at: a wake that comes during the pass then releases
        // the semaphore again instead of being swallowed.
        workPending_.store(false, std::memory_order_release);
        if (stopping_.load()) break;
        {
            // Held just for the copy, so adding or removing a voice does not wait for decoding.
            std::lock_guard lock(voicesMutex_);
            snapshot = voices_;
        }
        // Keep going round while some stream still has room: a pass decodes up to a ring's worth.
        for (bool busy = true; busy && !stopping_.load();) {
            busy = false;
            for (auto& v : snapshot)
                if (v->wantsFill() && v->fillSome()) busy = true;
        }
        // Without this a sleeping worker would keep removed voices alive. If the snapshot held the
        // last reference, the voice is destroyed here, on the worker's thread.
        snapshot.clear();
    }
}

// ------------------------------------------------------------------------------------------------
// Events

void Engine::addMixer(Mixer* mixer) {
    std::lock_guard lock(dispatchMutex_);
    mixers_.push_back(mixer);
}

// Taking the lock waits out a drain under way, so the dispatcher no longer touches the mixer once
// this returns. The count goes too, or a later mixer at the same address would inherit it.
void Engine::removeMixer(Mixer* mixer) {
    std::lock_guard lock(dispatchMutex_);
    std::erase(mixers_, mixer);
    reportedUnderruns_.erase(mixer);
}

void Engine::wakeDispatcher() {
    if (!dispatchPending_.exchange(true, std::memory_order_acq_rel)) dispatchSignal_.release();
}

void Engine::dispatcherLoop() {
    while (!stopping_.load()) {
        (void)dispatchSignal_.try_acquire_for(std::chrono::milliseconds(100));
        dispatchPending_.store(false, std::memory_order_release);
        std::lock_guard lock(dispatchMutex_);
        drainEventsLocked();
    }
}

void Engine::drainEventsLocked() {
    // Each event is posted while the lock is held, so events reach the main thread in the order the
    // render thread raised them, whoever drains.
    StreamEvent e;
    for (Mixer* m : mixers_)
        while (m->popEvent(e))
            m->deliverLater(e);
}

// Drains on the caller's thread rather than waiting for the dispatcher's next turn, which can be
// 100 ms away.
void Engine::flushEvents() {
    std::lock_guard lock(dispatchMutex_);
    drainEventsLocked();
}

void Engine::reportUnderruns() {
    std::lock_guard lock(dispatchMutex_);
    for (Mixer* m : mixers_) {
        uint64_t total = 0;
        for (int s = 0; s < m->streamCount(); ++s)
            total += m->stream(s).underruns();
        // A mixer not seen before starts at 0. Totals of 3, 3 and 5 on successive ticks log 3,
        // nothing, then 5.
        uint64_t& reported = reportedUnderruns_[m];
        if (total > reported) {
            log(LogLevel::Warning, QStringLiteral("Audio underrun on %1: %2 so far (decoding fell behind)")
                                       .arg(m->name())
                                       .arg(total));
            reported = total;
        }
    }
    for (auto& [name, weak] : devices_) {
        auto d = weak.lock();
        if (!d) continue;
        reportPriority(name, *d);
        const uint64_t n = d->underruns();
        uint64_t& reported = reportedDeviceUnderruns_[name];
        if (n > reported) {
            log(LogLevel::Warning,
                QStringLiteral("Audio underrun on device \"%1\": %2 so far").arg(d->name()).arg(n));
            reported = n;
        }
        // Said apart: the server's count holds every client's lateness, and its own.
        const uint64_t x = d->serverXruns();
        uint64_t& dit = reportedServerXruns_[name];
        if (x > dit) {
            log(LogLevel::Warning,
                QStringLiteral("Sound server of device \"%1\": %2 xruns so far (of any of its clients)")
                    .arg(d->name())
                    .arg(x));
            dit = x;
        }
    }
}

// Once per device, when its render thread has asked for real-time priority.
void Engine::reportPriority(const QString& name, const Device& d) {
    // The acquire load behind this pairs with the release store in takeRenderPriority, which
    // follows that of the refusal, so the error code read below belongs to this outcome. While
    // untried, nothing is marked and the next tick asks again.
    const RenderPriority p = d.renderPriority();
    if (p == RenderPriority::Untried || reportedPriority_[name]) return;
    reportedPriority_[name] = true;
    if (p == RenderPriority::RealTime)
        log(LogLevel::Info,
            QStringLiteral("Audio device \"%1\": render thread at real-time priority").arg(d.name()));
    else
        log(LogLevel::Warning,
            QStringLiteral(
                "Audio device \"%1\": real-time priority refused (%2), render thread at normal priority")
                .arg(d.name(), QString::fromLocal8Bit(std::strerror(d.renderPriorityRefusal()))));
}

void Engine::log(LogLevel level, const QString& text) {
    if (QThread::currentThread() == thread()) {
        sink_->write(level, text);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, level, text] { sink_->write(level, text); }, Qt::QueuedConnection);
}

} // namespace audioengine
