#pragma once
// The machine's ALSA devices, read from alsa-lib each time they are asked for, without opening any PCM
// (only each card's control, for its name and its PCM devices): every card's hardware devices
// ("hw:CARD=PCH,DEV=0"), then the PCMs of the ALSA configuration in its order ("default", "pulse",
// "pipewire", a station's own "pcm.studio"). Left out: the configuration's building blocks that take
// arguments or stand for another direction, the aliases of the cards' own definitions ("default",
// "dmix") on a machine without a card, and ALSA's own "jack" plugin (JACK is reached through the
// program's own client). Thread-safe.

#include "platform/audioengine/device_info.h"

#include <QList>

namespace audioengine {

QList<DeviceInfo> ListAlsaDevices(bool input);

} // namespace audioengine
