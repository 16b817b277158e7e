#pragma once
// The player control instances: Amp3dj1(0) to Amp3dj1(3) play pipes 0 to 3, Amp3dj1(4) pre-listens;
// the web stream plays on its pipe's instance. Their events reach the handlers below, on the main
// thread, after the call that caused them.

#include <cstdint>

class Amp3dj;
namespace audioengine {
class Engine;
}

constexpr int NbLecteurs = 5;

// The instance, or null before CreeLecteurs and for an index outside 0 to 4.
Amp3dj* Amp3dj1(int16_t index);
// Creates the five instances on the engine (unbound: the set-up binds them) and ties their events.
void CreeLecteurs(audioengine::Engine& engine);
// Releases them (before the engine goes).
void LibereLecteurs();
// The events the instance has raised that wait in the event loop, handled now, in their order: what a
// caller needs done before it releases the instance (the stops' events of the end).
void TraiteEvenementsLecteur(int16_t index);

// Event handlers. Those of the cart events ignore the pre-listen instance.
void Amp3dj1_SoundDone(int16_t instance, int16_t flux);
// The player's device went away: a line in the log and the incidents, and its carts on air end.
void Amp3dj1_DeviceLost(int16_t instance, const QString& device);
// The device of an output pipe went away under streams 0 to `flux` - 1 (either back-end): each cart on
// air there ends as a failed play ends, named in the log and the incidents with the device, without
// chaining the next one onto a pipe that has no sound.
void FinCartesPeripheriquePerdu(int16_t pipe, int16_t flux, const QString& device, const QString& sub);
void Amp3dj1_SoundPlaying(int16_t instance, int16_t flux);
void Amp3dj1_SoundPaused(int16_t instance, int16_t flux);
void Amp3dj1_SoundLoaded(int16_t instance, int16_t flux);
void Amp3dj1_SoundClosed(int16_t instance, int16_t flux);
void Amp3dj1_DurationChanged(int16_t instance, int16_t flux, int32_t secondes);
