#pragma once
// The stream status of the carts (cart-table columns 9 and 10) and the player-control events that
// belong to the cart state machine: a stream stopped, and the end of a pass through a loop range.

#include <QString>
#include <cstdint>

// Writes a status code into the row that holds the pipe's stream: 3 card playing, 11 closed, 12
// loaded, 13 playing, 15 paused, 16 done, 17 stopped; any other code goes into column 9 alone. At most
// one row changes; an unchanged code writes and logs nothing.
void CheckStreamStatus(int16_t NoPipe, int16_t NoStream, int16_t Statut, const QString& SubAppelant);

// The player stopped a stream: status 17, then the cart leaves the air. A stop of another stream of
// the same pipe that arrives meanwhile is handled right after, never lost.
void Amp3dj1_SoundStopped(int16_t Index, int16_t NoStream);

// A pass through a loop range ended: a cart whose Loop option was switched off plays on to its end,
// with its triggers set again.
void Amp3dj1_RangeLoopDone(int16_t Index, int16_t NoStream, int32_t Valeur);

// Back to the state of a fresh start (tests).
void RAZEvenementsLecteurs();
