#include "platform/audioengine/engine.h"

#include "platform/audioengine/mixer.h"
#include "platform/audioengine/null_device.h"
#include "platform/audioengine/offline_device.h"
#include "platform/audioengine/portaudio_device.h"
#include "platform/audioengine/portaudio_library.h"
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
#include <soundtouch/SoundTouch.h>

namespace audioengine {

namespace {

// ALSA writes its complaints (no card) on stderr; the engine reports what matters itself. JACK's are
// silenced as each PortAudio instance is loaded.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

constexpr int kUnderrunReportMs = 1000;
constexpr int kNullDeviceChannels = 32; // a device of nothing gives whatever is asked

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
    startWatchdog();
}

Engine::~Engine() {
    stopping_ = true;
    for (size_t i = 0; i < workers_.size(); ++i)
        workSignal_.release();
    dispatchSignal_.release();
    for (auto& w : workers_)
        w.join();
    dispatcher_.join();
    stopWatchdog();
}

int64_t Engine::msToFrames(double ms) const {
    return std::llround(ms * options_.sampleRate / 1000.0);
}

double Engine::framesToMs(int64_t frames) const {
    return double(frames) * 1000.0 / options_.sampleRate;
}

QString Engine::versionText() {
    const unsigned av = avcodec_version();
    return QStringLiteral("libavcodec %1.%2.%3, PortAudio %4, SoundTouch %5")
        .arg(AV_VERSION_MAJOR(av))
        .arg(AV_VERSION_MINOR(av))
        .arg(AV_VERSION_MICRO(av))
        .arg(PortAudioLibrary::versionText())
        .arg(QString::fromUtf8(soundtouch::SoundTouch::getVersionString()));
}

// ------------------------------------------------------------------------------------------------
// Devices

bool Engine::initPortAudio() {
    if (library_) return true;
    if (portAudioTried_) return false;
    portAudioTried_ = true;
    snd_lib_error_set_handler(&silentAlsa);
    QString why;
    library_ = PortAudioLibrary::load(false, clientName(), &why);
    if (!library_) {
        log(LogLevel::Warning, QStringLiteral("PortAudio not available: %1").arg(why));
        return false;
    }
    return true;
}

QString Engine::clientName() const {
    if (!options_.clientName.isEmpty()) return options_.clientName;
    const QString program = QCoreApplication::applicationName();
    return program.isEmpty() ? QStringLiteral("ZQ3_Rotalier") : program;
}

QList<DeviceInfo> Engine::outputDevices() {
    if (deviceCacheValid_) return deviceCache_;
    QList<DeviceInfo> list;
    if (options_.realDevices && initPortAudio()) list = library_->devices(false);
    DeviceInfo null;
    null.kind = DeviceInfo::Null;
    null.name = QStringLiteral("Null device (no sound card)");
    null.channels = kNullDeviceChannels;
    list.append(null);
    if (options_.offlineChannels > 0) {
        DeviceInfo offline;
        offline.kind = DeviceInfo::Offline;
        offline.name = QStringLiteral("Offline device");
        offline.channels = options_.offlineChannels;
        list.append(offline);
    }
    deviceCache_ = list;
    deviceCacheValid_ = true;
    return list;
}

int Engine::nullDeviceIndex() {
    const QList<DeviceInfo> list = outputDevices();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).kind == DeviceInfo::Null) return i;
    return int(list.size()) - 1;
}

std::shared_ptr<Device> Engine::openedDevice(int listIndex) const {
    const auto it = devices_.find(listIndex);
    return it == devices_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Device> Engine::openOutputDevice(int listIndex, QString* error, int channels) {
    const QList<DeviceInfo> list = outputDevices();
    if (listIndex < 0 || listIndex >= list.size()) {
        if (error) *error = QStringLiteral("no device %1").arg(listIndex);
        return nullptr;
    }
    const DeviceInfo& info = list.at(listIndex);
    const int wanted = std::clamp(channels, 1, std::max(1, info.channels));
    // A device lost under its outputs is stood in for until it is back: new outputs join them there.
    if (auto standIn = standInFor(listIndex)) return standIn;
    if (auto existing = devices_[listIndex].lock()) {
        QString why;
        if (!existing->widen(wanted, &why))
            log(LogLevel::Error, QStringLiteral("Audio device \"%1\" not reopened with %2 channels: %3")
                                     .arg(info.name)
                                     .arg(wanted)
                                     .arg(why));
        return existing;
    }
    std::shared_ptr<Device> device;
    if (info.kind == DeviceInfo::Null)
        device = std::make_shared<NullDevice>(*clock_, options_.sampleRate, options_.framesPerBuffer, wanted);
    else if (info.kind == DeviceInfo::Offline)
        device = std::make_shared<OfflineDevice>(*this, 128, wanted);
    else
        device = std::make_shared<PortAudioDevice>(library_, info.paIndex, info.name, wanted,
                                                   options_.sampleRate, options_.framesPerBuffer);
    QString why;
    if (!device->start(&why)) {
        if (error) *error = why;
        log(LogLevel::Error, QStringLiteral("Audio device \"%1\" not opened: %2").arg(info.name, why));
        return nullptr;
    }
    if (device->framesPerBuffer() != options_.framesPerBuffer && info.kind != DeviceInfo::Offline)
        log(LogLevel::Warning,
            QStringLiteral("Audio device \"%1\" refused %2 frames per period: opened with %3")
                .arg(info.name)
                .arg(options_.framesPerBuffer)
                .arg(device->framesPerBuffer()));
    devices_[listIndex] = device;
    return device;
}

// ------------------------------------------------------------------------------------------------
// Decoder workers

void Engine::addVoice(const std::shared_ptr<Voice>& voice) {
    std::lock_guard lock(voicesMutex_);
    voices_.push_back(voice);
}

void Engine::removeVoice(const Voice* voice) {
    std::lock_guard lock(voicesMutex_);
    std::erase_if(voices_, [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; });
}

void Engine::wakeWorkers() {
    if (!workPending_.exchange(true, std::memory_order_acq_rel)) workSignal_.release();
}

void Engine::workerLoop() {
    std::vector<std::shared_ptr<Voice>> snapshot;
    while (!stopping_.load()) {
        (void)workSignal_.try_acquire_for(std::chrono::milliseconds(50));
        workPending_.store(false, std::memory_order_release);
        if (stopping_.load()) break;
        {
            std::lock_guard lock(voicesMutex_);
            snapshot = voices_;
        }
        // Keep going round while some stream still has room: a pass decodes up to a ring's worth.
        for (bool busy = true; busy && !stopping_.load();) {
            busy = false;
            for (auto& v : snapshot)
                if (v->wantsFill() && v->fillSome()) busy = true;
        }
        snapshot.clear();
    }
}

// ------------------------------------------------------------------------------------------------
// Events

void Engine::addMixer(Mixer* mixer) {
    std::lock_guard lock(dispatchMutex_);
    mixers_.push_back(mixer);
}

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
        uint64_t& reported = reportedUnderruns_[m];
        if (total > reported) {
            log(LogLevel::Warning, QStringLiteral("Audio underrun on %1: %2 so far (decoding fell behind)")
                                       .arg(m->name())
                                       .arg(total));
            reported = total;
        }
    }
    for (auto& [index, weak] : devices_) {
        auto d = weak.lock();
        if (!d) continue;
        reportPriority(index, *d);
        const uint64_t n = d->underruns();
        uint64_t& reported = reportedDeviceUnderruns_[index];
        if (n > reported) {
            log(LogLevel::Warning,
                QStringLiteral("Audio underrun on device \"%1\": %2 so far").arg(d->name()).arg(n));
            reported = n;
        }
    }
}

// Once per device, when its render thread has asked for real-time priority.
void Engine::reportPriority(int listIndex, const Device& d) {
    const RenderPriority p = d.renderPriority();
    if (p == RenderPriority::Untried || reportedPriority_[listIndex]) return;
    reportedPriority_[listIndex] = true;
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
