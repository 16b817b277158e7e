// The engine's input devices: ALSA's, JACK's while a server runs, then the null input.

#include "platform/audioengine/alsa_list.h"
#include "platform/audioengine/capture.h"
#include "platform/audioengine/engine.h"

namespace audioengine {

// Lists the machine's inputs and opens a capture on one of them, by list position or by name.
// Positions refer to the cached list, which stays as it is until refreshDevices drops it, while
// opening by name reads the devices again and leaves that cache alone. Both ways end in openInput,
// which builds the capture for the entry's kind and starts it.
QList<DeviceInfo> Engine::readInputDevices() {
    QList<DeviceInfo> list;
    if (options_.realDevices) {
        list = ListAlsaDevices(true);
        // The recorder's pair of inputs, until its opening says how many the device has.
        for (DeviceInfo& d : list)
            d.channels = 2;
        // listedOnce_ is shared with the output lists, so whichever list is read first does the
        // waiting for JACK.
        if (jack_ && jack_->session(!listedOnce_)) {
            DeviceInfo jack;
            jack.kind = DeviceInfo::Jack;
            jack.name = JackLink::deviceName();
            jack.channels = 2;
            list.append(jack);
        }
        listedOnce_ = true;
    }
    DeviceInfo null;
    null.kind = DeviceInfo::Null;
    null.name = QStringLiteral("Null input (test tone)");
    null.channels = 2;
    // Always appended last: the list is never empty, and openNamedInputDevice relies on its last
    // entry being the null input.
    list.append(null);
    return list;
}

QList<DeviceInfo> Engine::inputDevices() {
    if (!inputCacheValid_) {
        inputCache_ = readInputDevices();
        inputCacheValid_ = true;
    }
    return inputCache_;
}

int Engine::inputDeviceIndex(const QString& name) {
    return indexOf(inputDevices(), name);
}

std::shared_ptr<CaptureDevice> Engine::openInputDevice(int listIndex, int firstChannel, QString* error) {
    const QList<DeviceInfo> list = inputDevices();
    if (listIndex < 0 || listIndex >= list.size()) {
        if (error) *error = QStringLiteral("no input device %1").arg(listIndex);
        return nullptr;
    }
    return openInput(list.at(listIndex), firstChannel, error);
}

std::shared_ptr<CaptureDevice> Engine::openNamedInputDevice(const QString& name, int firstChannel,
                                                            QString* error, bool* standingIn) {
    // The inputs as they are now: one plugged in since the last listing is found.
    const QList<DeviceInfo> now = readInputDevices();
    const int at = indexOf(now, name);
    // Tells only that the name was not found; an input that is listed but fails to start still
    // gives nullptr.
    if (standingIn) *standingIn = at < 0;
    // With two ALSA inputs and the null one, a missing name gives at = -1 and opens entry 3 - 1 =
    // 2. Unlike an output, the capture is not moved when the device appears.
    return openInput(now.at(at >= 0 ? at : int(now.size()) - 1), firstChannel, error);
}

std::shared_ptr<CaptureDevice> Engine::openInput(const DeviceInfo& info, int firstChannel, QString* error) {
    std::shared_ptr<CaptureDevice> capture;
    switch (info.kind) {
    case DeviceInfo::Alsa:
        capture = std::make_shared<AlsaCapture>(info.name, info.pcm, firstChannel, options_.sampleRate,
                                                options_.framesPerBuffer);
        break;
    case DeviceInfo::Jack:
        // The server may have gone since the listing; capture then stays null.
        if (auto session = jack_ ? jack_->session() : nullptr)
            capture = std::make_shared<JackCapture>(session, firstChannel, options_.sampleRate);
        break;
    default:
        capture = std::make_shared<ToneCapture>(*clock_, options_.sampleRate, options_.nullInput);
        break;
    }
    // Kept as the reason when there is no capture, since start is then never called.
    QString why = QStringLiteral("no JACK server answers");
    if (!capture || !capture->start(&why)) {
        if (error) *error = why;
        log(LogLevel::Error, QStringLiteral("Input device \"%1\" not opened: %2").arg(info.name, why));
        return nullptr;
    }
    return capture;
}

} // namespace audioengine
