#pragma once
// The main timer's work on the playing carts, every 100 ms: each playing cart's position from its
// back-end; on card pipes the cue triggers and the end of the sound; the chrono, the title blink near
// the start-next point, the played part of the waveform, the Link blink, the next-cart analysis and
// the cue editor's play head. Then the player streams whose fade-out is over are closed and their
// carts marked as played. The main window's 100 ms timer calls TimerMainCartouches.

#include <QString>
#include <array>
#include <cstdint>

// The timer's interval, ms: a card trigger fires up to 1.1 intervals before it falls due.
constexpr int32_t IntervalleTimerMain = 100;

// How far the played part of each cart's waveform (and of its intro view) has been painted is the
// wall's ProgressionAffichee (etat_mur.h): the face's redraw sets it back to 0, and so does this.
void RAZAbscissesProgression(int16_t NoCartouche);

// The pass over the playing carts, then the delayed closes.
void TimerMainCartouches();

// Back to the state of a fresh start (tests).
void RAZTimerCartouches();
