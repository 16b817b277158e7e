#pragma once
// The order of PortAudio's host APIs in the device lists: ALSA, then JACK, then any other.

#include <portaudio.h>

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

} // namespace audioengine
