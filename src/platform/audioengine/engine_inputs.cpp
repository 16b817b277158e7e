// The engine's input devices: PortAudio's, then the null input.

#include "platform/audioengine/capture.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/portaudio_library.h"

#include <algorithm>
#include <portaudio.h>

namespace audioengine {

QList<DeviceInfo> Engine::inputDevices() {
    if (inputCacheValid_) return inputCache_;
    QList<DeviceInfo> list;
    if (options_.realDevices && initPortAudio()) list = library_->devices(true);
    DeviceInfo null;
    null.kind = DeviceInfo::Null;
    null.name = QStringLiteral("Null input (test tone)");
    null.channels = 2;
    list.append(null);
    inputCache_ = list;
    inputCacheValid_ = true;
    return list;
}

int Engine::inputDeviceIndex(const QString& name) {
    const QList<DeviceInfo> list = inputDevices();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).name == name) return i;
    return -1;
}

std::shared_ptr<CaptureDevice> Engine::openInputDevice(int listIndex, int firstChannel, QString* error) {
    const QList<DeviceInfo> list = inputDevices();
    if (listIndex < 0 || listIndex >= list.size()) {
        if (error) *error = QStringLiteral("no input device %1").arg(listIndex);
        return nullptr;
    }
    const DeviceInfo& info = list.at(listIndex);
    std::shared_ptr<CaptureDevice> capture;
    if (info.kind == DeviceInfo::Null)
        capture = std::make_shared<ToneCapture>(*clock_, options_.sampleRate, options_.nullInput);
    else
        capture =
            std::make_shared<PortAudioCapture>(library_, info.paIndex, info.name, info.channels, firstChannel,
                                               options_.sampleRate, options_.framesPerBuffer);
    QString why;
    if (!capture->start(&why)) {
        if (error) *error = why;
        log(LogLevel::Error, QStringLiteral("Input device \"%1\" not opened: %2").arg(info.name, why));
        return nullptr;
    }
    return capture;
}

} // namespace audioengine
