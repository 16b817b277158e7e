#pragma once
// PortAudio's devices as the engine lists them: ALSA, then JACK, then any other host API, each in
// PortAudio's order. Call only once PortAudio is initialised.

#include "platform/audioengine/engine.h"

#include <QList>
#include <algorithm>
#include <portaudio.h>
#include <vector>

namespace audioengine {

inline int hostApiRank(PaHostApiTypeId type) {
    switch (type) {
    case paALSA:
        return 0;
    case paJACK:
        return 1;
    default:
        return 2;
    }
}

// The devices with channels in the direction asked for, "host API: name", in list order.
inline QList<DeviceInfo> portAudioDevices(bool input) {
    std::vector<std::pair<int, DeviceInfo>> found;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
        const int channels = d ? (input ? d->maxInputChannels : d->maxOutputChannels) : 0;
        if (channels < 1) continue;
        const PaHostApiInfo* api = Pa_GetHostApiInfo(d->hostApi);
        DeviceInfo info;
        info.kind = DeviceInfo::PortAudio;
        info.paIndex = i;
        info.channels = channels;
        info.name = QStringLiteral("%1: %2").arg(QString::fromUtf8(api ? api->name : "?"),
                                                 QString::fromUtf8(d->name));
        found.emplace_back(api ? hostApiRank(api->type) : 3, info);
    }
    // Stable: within a host API the devices keep PortAudio's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<DeviceInfo> list;
    for (const auto& f : found)
        list.append(f.second);
    return list;
}

} // namespace audioengine
