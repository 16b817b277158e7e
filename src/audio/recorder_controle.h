#pragma once
// The recorder control instance (the program has one recorder, number 0) and the control's version as
// the recorder set-up read it. Its events go to the recorder's handlers, which the recorder panel ties.

#include <cstdint>

class ActiveSoundRecorder;
namespace audioengine {
class Engine;
}

// The control's version, major + minor / 100; 0 until the recorder set-up has read it. 4 or more
// selects the newer members for the set-up, format and start; 3 or more the newer device change and
// stop.
inline float VersionControleRecorder = 0.0f;

// The instance, or null before CreeRecorder and for a number other than 0.
ActiveSoundRecorder* ActiveSoundRecorder1(int16_t index);
// Creates the instance on the engine (not initialised: the set-up does it).
void CreeRecorder(audioengine::Engine& engine);
// Releases it (before the engine goes).
void LibereRecorder();
// The record level (0 to 100) on the device and channel chosen on the recorder page; nothing while the
// instance is not created.
void NiveauEntreeEnregistreur(int16_t recorder, int16_t niveau);
