// The output devices: the lists, devices opened by position or by name, devices lost under their
// outputs, and devices outputs wait for.
//
// Open devices are known by name. An output that asks for a device the list lacks, or that refuses to
// open (a card that takes only 44.1 kHz), or whose device goes away under it (a JACK server stopped, a
// USB card unplugged, a device that stopped rendering), plays on a null device standing in for that
// name, which keeps its clock; an output of a lost device is told (Mixer::deviceLost) so that its owner
// ends what was playing. An output kept by a position where the null device stands (no real device
// there yet) waits the same way for whatever real device comes to stand there. While outputs wait, the
// ALSA list is read again every kProbeMs and the JACK link looks for its server; once the device is
// there and opens, the outputs move onto it, with a line (Mixer::deviceJoined). The device lost is
// closed first (its stream ended, its JACK client closed) so that it never stands beside the new one.

#include "platform/audioengine/alsa_device.h"
#include "platform/audioengine/alsa_list.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/null_device.h"
#include "platform/audioengine/offline_device.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace audioengine {

namespace {

constexpr int kNullDeviceChannels = 32; // a device of nothing gives whatever is asked

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Moves every output of `from` onto `to`, on the channels it had; the names of the outputs moved.
QStringList moveOutputs(Device& from, const std::shared_ptr<Device>& to) {
    QStringList names;
    for (const auto& [mixer, first] : from.attachedOutputs()) {
        from.detach(mixer);
        to->attach(mixer, {}, first);
        mixer->holdDevice(to);
        names << mixer->name();
    }
    return names;
}

DeviceInfo nullInfo() {
    DeviceInfo null;
    null.kind = DeviceInfo::Null;
    null.name = QStringLiteral("Null device (no sound card)");
    null.channels = kNullDeviceChannels;
    return null;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The lists

QList<DeviceInfo> Engine::readOutputDevices(bool firstLook) {
    QList<DeviceInfo> list;
    if (options_.realDevices) {
        list = ListAlsaDevices(false);
        if (jack_ && jack_->session(firstLook)) {
            DeviceInfo jack;
            jack.kind = DeviceInfo::Jack;
            jack.name = JackLink::deviceName();
            list.append(jack);
        }
    }
    list.append(nullInfo());
    if (options_.offlineChannels > 0) {
        DeviceInfo offline;
        offline.kind = DeviceInfo::Offline;
        offline.name = QStringLiteral("Offline device");
        offline.channels = options_.offlineChannels;
        list.append(offline);
    }
    return list;
}

QList<DeviceInfo> Engine::outputDevices() {
    if (!deviceCacheValid_) {
        // The first list waits a short while for the JACK link's first look, so that a server running
        // at the start is in it.
        deviceCache_ = readOutputDevices(!listedOnce_);
        listedOnce_ = true;
        deviceCacheValid_ = true;
    }
    return deviceCache_;
}

void Engine::refreshDevices() {
    deviceCacheValid_ = false;
    inputCacheValid_ = false;
}

int Engine::indexOf(const QList<DeviceInfo>& list, const QString& name) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).name == name) return i;
    // Settings saved by an earlier version name a card by its number, which may have changed.
    for (int i = 0; i < list.size(); ++i)
        if (!list.at(i).earlierName.isEmpty() && name.startsWith(list.at(i).earlierName)) return i;
    return -1;
}

int Engine::nullDeviceIndex() {
    const QList<DeviceInfo> list = outputDevices();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).kind == DeviceInfo::Null) return i;
    return int(list.size()) - 1;
}

int Engine::outputDeviceIndex(const QString& name) {
    return indexOf(outputDevices(), name);
}

QStringList Engine::waitingDevices() const {
    QStringList names;
    for (const Waiting& w : waiting_)
        names << w.name;
    return names;
}

// ------------------------------------------------------------------------------------------------
// Opening

std::shared_ptr<Device> Engine::openedDevice(int listIndex) {
    const QList<DeviceInfo> list = outputDevices();
    if (listIndex < 0 || listIndex >= list.size()) return nullptr;
    const auto it = devices_.find(list.at(listIndex).name);
    return it == devices_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Device> Engine::openOutputDevice(int listIndex, QString* error, int channels) {
    const QList<DeviceInfo> list = outputDevices();
    if (listIndex < 0 || listIndex >= list.size()) {
        if (error) *error = QStringLiteral("no device %1").arg(listIndex);
        return nullptr;
    }
    return openInfo(list.at(listIndex), channels, error);
}

std::shared_ptr<Device> Engine::openPositionedOutputDevice(int listIndex, QString* error, int channels,
                                                           bool* standingIn) {
    if (standingIn) *standingIn = false;
    if (listIndex < 0) {
        if (error) *error = QStringLiteral("no device %1").arg(listIndex);
        return nullptr;
    }
    const QList<DeviceInfo> list = outputDevices();
    if (listIndex < list.size() && list.at(listIndex).kind != DeviceInfo::Null)
        return openInfo(list.at(listIndex), channels, error);
    // The null device stands at a position only while no real device does: the output waits for the
    // one that comes there.
    if (standingIn) *standingIn = true;
    return standInFor(QStringLiteral("the device at position %1 of the list").arg(listIndex), channels, false,
                      {}, listIndex);
}

std::shared_ptr<Device> Engine::openNamedOutputDevice(const QString& name, QString* error, int channels,
                                                      bool* standingIn) {
    if (standingIn) *standingIn = false;
    // The list as it stands now, not as it stood at the last listing: a device that came meanwhile
    // is found.
    const QList<DeviceInfo> now = readOutputDevices(!listedOnce_);
    listedOnce_ = true;
    const int at = indexOf(now, name);
    // A device lost under its outputs, missing or refused, is stood in for until it opens: new
    // outputs join those waiting.
    const auto waited =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.name == name; });
    if (at >= 0 && waited == waiting_.end()) return openInfo(now.at(at), channels, error);
    // One listed and refused has had its line: it is not missing.
    if (standingIn)
        *standingIn = at < 0 || waited == waiting_.end() || waited->lost || waited->refusal.isEmpty();
    return standInFor(name, channels, false);
}

std::shared_ptr<Device> Engine::openInfo(const DeviceInfo& info, int channels, QString* error, bool quiet) {
    const int most = info.channels > 0 ? info.channels : kNullDeviceChannels;
    const int wanted = std::clamp(channels, 1, most);
    if (info.kind != DeviceInfo::Null && info.kind != DeviceInfo::Offline)
        for (const Waiting& w : waiting_)
            if (w.name == info.name) return w.standIn;
    if (auto existing = devices_[info.name].lock()) {
        QString why;
        if (!existing->widen(wanted, &why))
            log(LogLevel::Error, QStringLiteral("Audio device \"%1\" not reopened with %2 channels: %3")
                                     .arg(info.name)
                                     .arg(wanted)
                                     .arg(why));
        return existing;
    }
    std::shared_ptr<Device> device;
    switch (info.kind) {
    case DeviceInfo::Null:
        device = std::make_shared<NullDevice>(*clock_, options_.sampleRate, options_.framesPerBuffer, wanted);
        break;
    case DeviceInfo::Offline:
        device = std::make_shared<OfflineDevice>(*this, 128, wanted);
        break;
    case DeviceInfo::Jack:
        device = jack_ ? jack_->session() : nullptr;
        if (!device) {
            if (error) *error = QStringLiteral("no JACK server answers");
            if (!quiet)
                log(LogLevel::Error,
                    QStringLiteral("Audio device \"%1\" not opened: no JACK server answers").arg(info.name));
            return nullptr;
        }
        break;
    case DeviceInfo::Alsa:
        device = std::make_shared<AlsaDevice>(info.name, info.pcm, wanted, options_.sampleRate,
                                              options_.framesPerBuffer);
        break;
    }
    QString why;
    if (!device->start(&why)) {
        if (error) *error = why;
        // A card listed that refuses what the program plays (its rate, its formats) or is busy: its
        // outputs play on the null device, as for a card missing, until it opens.
        if (!quiet && info.kind == DeviceInfo::Alsa) return standInFor(info.name, channels, false, why);
        if (!quiet)
            log(LogLevel::Error, QStringLiteral("Audio device \"%1\" not opened: %2").arg(info.name, why));
        return nullptr;
    }
    if (device->framesPerBuffer() != options_.framesPerBuffer && info.kind == DeviceInfo::Alsa)
        log(LogLevel::Warning,
            QStringLiteral("Audio device \"%1\" refused %2 frames per period: opened with %3")
                .arg(info.name)
                .arg(options_.framesPerBuffer)
                .arg(device->framesPerBuffer()));
    if (device->framesPerBuffer() != options_.framesPerBuffer && info.kind == DeviceInfo::Jack)
        log(LogLevel::Warning,
            QStringLiteral("Audio device \"%1\": the server runs %2 frames per period (the "
                           "program asks for %3)")
                .arg(info.name)
                .arg(device->framesPerBuffer())
                .arg(options_.framesPerBuffer));
    devices_[info.name] = device;
    reportedDeviceUnderruns_[info.name] = 0;
    reportedServerXruns_[info.name] = 0;
    return device;
}

std::shared_ptr<Device> Engine::standInFor(const QString& name, int channels, bool lost,
                                           const QString& refusal, int position) {
    for (Waiting& w : waiting_) {
        if (w.name != name) continue;
        QString why;
        w.standIn->widen(channels, &why);
        w.channels = std::max(w.channels, channels);
        return w.standIn;
    }
    auto standIn = std::make_shared<NullDevice>(*clock_, options_.sampleRate, options_.framesPerBuffer,
                                                std::clamp(channels, 1, kNullDeviceChannels));
    standIn->start(nullptr);
    if (!refusal.isEmpty())
        log(LogLevel::Error, QStringLiteral("Audio device \"%1\" refused: %2. Its outputs play on the null "
                                            "device until it opens")
                                 .arg(name, refusal));
    else if (position >= 0)
        log(LogLevel::Error, QStringLiteral("No audio device at position %1 of the device list: its outputs "
                                            "play on the null device until one is there")
                                 .arg(position));
    else if (!lost)
        log(LogLevel::Error,
            QStringLiteral("Audio device \"%1\" is missing from the device list: its outputs "
                           "play on the null device until it is there")
                .arg(name));
    waiting_.push_back({name, channels, standIn, lost, refusal, position});
    if (probeTimer_ && !probeTimer_->isActive()) probeTimer_->start(kProbeMs);
    return standIn;
}

// ------------------------------------------------------------------------------------------------
// Losses and returns

void Engine::startWatchdog() {
    if (!options_.realDevices) return;
    watchdog_ = new QTimer(this);
    connect(watchdog_, &QTimer::timeout, this, [this] { checkDevices(); });
    watchdog_->start(kWatchdogMs);
    probeTimer_ = new QTimer(this);
    connect(probeTimer_, &QTimer::timeout, this, [this] { probe(); });
}

void Engine::checkDevices(bool probeNow) {
    const int64_t now = steadyMs();
    std::vector<std::pair<QString, std::shared_ptr<Device>>> lost;
    for (auto& [name, weak] : devices_) {
        auto device = weak.lock();
        QString why;
        if (device && device->checkLost(now, &why)) {
            lost.emplace_back(name, device);
            log(LogLevel::Error,
                QStringLiteral("Audio device \"%1\" lost: %2. Its outputs go on the null device "
                               "until it is back")
                    .arg(name, why));
        }
    }
    for (const auto& [name, device] : lost)
        deviceLost(name, device, {});
    // A JACK session no output plays on is watched all the same, so that a server gone or hung is let
    // go and the next one found.
    if (auto session = jack_ ? jack_->session() : nullptr) {
        const auto it = devices_.find(JackLink::deviceName());
        QString why;
        if ((it == devices_.end() || it->second.lock() != session) && session->checkLost(now, &why))
            log(LogLevel::Warning, QStringLiteral("Audio device \"%1\" lost: %2 (no output played on it)")
                                       .arg(JackLink::deviceName(), why));
    }
    if (probeNow && !waiting_.empty()) probe();
}

void Engine::deviceLost(const QString& name, const std::shared_ptr<Device>& device, const QString&) {
    devices_.erase(name);
    auto standIn = std::static_pointer_cast<NullDevice>(standInFor(name, device->channels(), true));
    const auto outputs = device->attachedOutputs();
    moveOutputs(*device, standIn);
    // Closed now (an ALSA stream ended, or left to end by itself when its driver hangs); a JACK
    // session is closed by the link.
    device->stop();
    for (const auto& [mixer, first] : outputs)
        emit mixer->deviceLost(name);
}

void Engine::probe() {
    if (waiting_.empty()) {
        probeTimer_->stop();
        return;
    }
    const QList<DeviceInfo> now = readOutputDevices(false);
    // Those waiting for a name first: outputs kept by position then find the device they opened.
    for (const bool byPosition : {false, true})
        for (size_t k = 0; k < waiting_.size();)
            if ((waiting_[k].position >= 0) != byPosition || !tryToJoin(k, now)) ++k;
    if (waiting_.empty()) probeTimer_->stop();
}

int Engine::placeOf(const Waiting& w, const QList<DeviceInfo>& now) const {
    if (w.position < 0) return indexOf(now, w.name);
    if (w.position >= now.size() || now.at(w.position).kind == DeviceInfo::Null) return -1;
    // A device still waited for by its name (listed but refused) is not there for them either.
    const QString& name = now.at(w.position).name;
    const bool waited =
        std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& o) { return o.name == name; });
    return waited ? -1 : w.position;
}

bool Engine::tryToJoin(size_t k, const QList<DeviceInfo>& now) {
    const int at = placeOf(waiting_[k], now);
    if (at < 0) return false;
    const DeviceInfo info = now.at(at);
    // Opened as any device is, once the entry no longer stands in the way.
    Waiting kept = std::move(waiting_[k]);
    waiting_.erase(waiting_.begin() + std::ptrdiff_t(k));
    QString why;
    const std::shared_ptr<Device> device = openInfo(info, kept.channels, &why, true);
    if (!device) {
        // Listed but refused (busy, its rate or formats, or its earlier stream not ended yet): tried
        // again each second, said once for each reason.
        if (why != kept.refusal)
            log(LogLevel::Warning,
                QStringLiteral("Audio device \"%1\" is listed again but not opened: %2").arg(info.name, why));
        kept.refusal = why;
        waiting_.insert(waiting_.begin() + std::ptrdiff_t(k), std::move(kept));
        return false;
    }
    join(kept, device);
    return true;
}

void Engine::join(Waiting& w, const std::shared_ptr<Device>& device) {
    const auto moved = w.standIn->attachedOutputs();
    const QStringList outputs = moveOutputs(*w.standIn, device);
    log(LogLevel::Info,
        QStringLiteral("Audio device \"%1\" is %2: %3 on it now (period %4 frames, output "
                       "latency %5 frames)")
            .arg(w.position >= 0 ? device->name() : w.name,
                 w.lost ? QStringLiteral("back") : QStringLiteral("there"),
                 outputs.isEmpty() ? QStringLiteral("its outputs play")
                                   : outputs.join(QStringLiteral(", ")) + QStringLiteral(" play"))
            .arg(device->framesPerBuffer())
            .arg(device->outputLatencyFrames()));
    for (const auto& [mixer, first] : moved)
        emit mixer->deviceJoined(device->name());
}

void Engine::jackOpened(const std::shared_ptr<JackDevice>& device) {
    if (device->lost()) return;
    // The outputs waiting for JACK move onto it at once.
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [](const Waiting& w) { return w.name == JackLink::deviceName(); });
    if (it != waiting_.end()) {
        Waiting kept = std::move(*it);
        waiting_.erase(it);
        QString why;
        DeviceInfo info;
        info.kind = DeviceInfo::Jack;
        info.name = JackLink::deviceName();
        if (auto opened = openInfo(info, kept.channels, &why))
            join(kept, opened);
        else
            waiting_.push_back(std::move(kept));
    }
    // Outputs kept by a position that JACK now takes go onto it too.
    if (std::any_of(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.position >= 0; }))
        probe();
    if (waiting_.empty() && probeTimer_) probeTimer_->stop();
}

} // namespace audioengine
