#pragma once
// The one conversion of a sound into the card's own MPEG Layer II format. The outside converter
// (ffmpeg, found by ConvertSonDetermineVersion) only decodes the source into raw samples at the rate
// asked; the audio engine's card writer encodes them, with each frame's levels, into a temporary file
// beside the target, which takes the target's place only once it is complete. A failed or abandoned
// conversion leaves the old target as it was.

#include <QString>
#include <cstdint>

// The card writer's rates: 44100 when asked for, 48000 for every other value (0 included).
int32_t FrequenceConversion(int32_t frequence);

// Converts source into cible (both path texts) at frequence Hz. With attendre it returns once the
// conversion is over, the window's events handled meanwhile, and tells whether cible now holds the
// complete conversion; without, it tells whether the converter started, and the target is put in
// place when it ends. appelant names the caller in the failure reports.
bool ConvertitEnMp2(const QString& source, const QString& cible, int32_t frequence, bool attendre,
                    const QString& appelant);

// Finishes the conversions nobody waited for whose converter has ended (a timer calls it every 100 ms
// while there are some).
void SuitConversionsEnArrierePlan();

// The conversion as the recorder and the cue editor ask for it (frequence 0: 48000): the source and
// target logged, then ConvertitEnMp2. actionPlanning is a planning program's request; nothing here
// depends on it.
bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                bool actionPlanning);

// A file name (no folder) made safe to be put after a folder: no separator may lead it elsewhere.
QString NomSansSeparateur(const QString& nom);
