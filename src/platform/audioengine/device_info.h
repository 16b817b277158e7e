#pragma once
// One entry of the engine's device lists, as the audio page shows it and the settings keep it.

#include <QString>

namespace audioengine {

struct DeviceInfo {
    enum Kind { Alsa, Jack, Null, Offline };
    Kind kind = Null;
    // Shown in the lists and saved beside the position: "ALSA: HDA Intel PCH: ALC892 Analog
    // (hw:CARD=PCH,DEV=0)", "ALSA: default", "JACK Audio Connection Kit: system".
    QString name;
    QString pcm; // the ALSA name it opens by ("hw:CARD=PCH,DEV=0", "default")
    // The start of the name an earlier version gave the same card ("ALSA: HDA Intel PCH: ALC892
    // Analog (hw:" then the card's number), which settings saved then may hold; empty for others.
    QString earlierName;
    int channels = 0; // the most channels the device gives; 0 while only its opening can tell
};

} // namespace audioengine
