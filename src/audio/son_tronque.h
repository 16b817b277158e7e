#pragma once
// A cart's sound file cut short (a copy broken off, a disk full while it was written) plays what it
// holds and ends early, as if whole. Looked at when it is loaded: its decoding reached the end well
// before the length its file announced or the song's stored duration, it is named in the log and the
// incidents with both lengths, and it plays as it is.

#include "platform/audioengine/sound_lengths.h"

#include <QString>
#include <cstdint>

// The cart of row `NoLig` loaded `FichierSon` on stream `NoStream` of `NoPipe`; `longueurs` are what
// its back-end found. True when the file was named as damaged.
bool SignaleSonTronque(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                       const audioengine::SoundLengths& longueurs);
