// Sound-card streams lost under their outputs, and the device that comes back.
//
// A watchdog on the main thread asks every open PortAudio device whether its stream still runs. A lost
// device's outputs move, with the channels they had, onto a null device of their own, which keeps
// their clock; each output is told (Mixer::deviceLost) so that its owner ends what was playing. While
// a device is lost the device list is read again every second, in a fresh PortAudio instance loaded
// on a thread of its own (PortAudioLibrary says why); once the list holds the device's name again the
// outputs move back onto it, opened in that instance.

#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/null_device.h"
#include "platform/audioengine/portaudio_device.h"
#include "platform/audioengine/portaudio_library.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace audioengine {

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A lost device whose stream could not be ended may still be called back: it is kept for the
// process's life.
void keepForever(std::shared_ptr<Device> device) {
    static auto* kept = new std::vector<std::shared_ptr<Device>>;
    kept->push_back(std::move(device));
}

// Moves every output of `from` onto `to`, on the channels it had.
void moveOutputs(Device& from, const std::shared_ptr<Device>& to) {
    for (const auto& [mixer, first] : from.attachedOutputs()) {
        from.detach(mixer);
        to->attach(mixer, {}, first);
        mixer->holdDevice(to);
    }
}

} // namespace

void Engine::startWatchdog() {
    if (!options_.realDevices) return;
    watchdog_ = new QTimer(this);
    connect(watchdog_, &QTimer::timeout, this, [this] { checkDevices(); });
    watchdog_->start(kWatchdogMs);
    probeTimer_ = new QTimer(this);
    connect(probeTimer_, &QTimer::timeout, this, [this] { startProbe(); });
}

void Engine::stopWatchdog() {
    if (probe_.joinable()) probe_.join();
}

void Engine::checkDevices(bool probe) {
    const int64_t now = steadyMs();
    for (auto& [index, weak] : devices_) {
        auto device = weak.lock();
        auto* pa = dynamic_cast<PortAudioDevice*>(device.get());
        QString why;
        if (pa && pa->checkLost(now, &why)) deviceLost(index, device, why);
    }
    if (probe && !displaced_.empty()) startProbe();
}

void Engine::deviceLost(int listIndex, const std::shared_ptr<Device>& device, const QString& why) {
    log(LogLevel::Error, QStringLiteral("Audio device \"%1\" lost: %2. Its outputs go on the null device "
                                        "until it is back")
                             .arg(device->name(), why));
    auto standIn = std::make_shared<NullDevice>(*clock_, options_.sampleRate, device->framesPerBuffer(),
                                                device->channels());
    standIn->start(nullptr);
    const auto outputs = device->attachedOutputs();
    moveOutputs(*device, standIn);
    displaced_.push_back({listIndex, device->name(), device->channels(), standIn});
    keepForever(device);
    for (const auto& [mixer, first] : outputs)
        emit mixer->deviceLost(device->name());
    if (!probeTimer_->isActive()) probeTimer_->start(kProbeMs);
}

std::shared_ptr<Device> Engine::standInFor(int listIndex) const {
    for (const Displaced& d : displaced_)
        if (d.listIndex == listIndex) return d.standIn;
    return nullptr;
}

void Engine::startProbe() {
    if (displaced_.empty()) {
        probeTimer_->stop();
        return;
    }
    if (probing_.exchange(true)) return;
    if (probe_.joinable()) probe_.join();
    probe_ = std::thread([this, name = clientName()] {
        auto library = PortAudioLibrary::load(true, name, nullptr);
        QMetaObject::invokeMethod(
            this, [this, library] { probeDone(library); }, Qt::QueuedConnection);
    });
}

void Engine::probeDone(std::shared_ptr<PortAudioLibrary> library) {
    probing_ = false;
    if (!library) return;
    const QList<DeviceInfo> list = library->devices(false);
    for (auto it = displaced_.begin(); it != displaced_.end();) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const DeviceInfo& i) {
            return i.name == it->name && i.channels >= it->channels;
        });
        if (found == list.end()) {
            ++it;
            continue;
        }
        auto device = std::make_shared<PortAudioDevice>(library, found->paIndex, it->name, it->channels,
                                                        options_.sampleRate, options_.framesPerBuffer);
        QString why;
        if (!device->start(&why)) {
            log(LogLevel::Warning,
                QStringLiteral("Audio device \"%1\" is listed again but not opened: %2").arg(it->name, why));
            ++it;
            continue;
        }
        moveOutputs(*it->standIn, device);
        devices_[it->listIndex] = device;
        log(LogLevel::Info,
            QStringLiteral("Audio device \"%1\" is back: its outputs play on it again (period "
                           "%2 frames, output latency %3 frames)")
                .arg(it->name)
                .arg(device->framesPerBuffer())
                .arg(device->outputLatencyFrames()));
        it = displaced_.erase(it);
    }
    if (displaced_.empty()) probeTimer_->stop();
}

} // namespace audioengine
