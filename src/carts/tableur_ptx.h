#pragma once
// The cue-point half of a cart's row: duration, time of the fill, the ten cue positions and their
// reference copies, pitch, level, loop and hook flags, sample rate, fade curve and send trigger, from
// the song's cue pointers of the main window's base slot.

#include <QString>
#include <cstdint>

// ligne: cart index + 1. The file is probed for its duration when the duration given is 0, when asked
// (relireDuree) or while a bank is loading. An outside sound ("xxxxxxxx") only gets its duration and
// time; a blank code gets the starting values.
void TableurUpdatePtx(int16_t ligne, const QString& codeMorceau, const QString& fichierSon, int32_t duree,
                      bool relireDuree, int16_t courbe);

// A level in dB as the cart table keeps it: the shortest text of the single-precision value, "." as
// the decimal separator.
QString TexteNiveau(float niveau);
