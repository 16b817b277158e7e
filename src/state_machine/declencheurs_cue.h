#pragma once
// The cue-point triggers of a cart that has started: set on its stream when the sound starts, and
// what a reached trigger does on a player-control pipe (a card pipe's are fired by the main timer
// through the card back-end).

#include <cstdint>

// Sets the intro, start-next, fade-out (or the combined fade-out and start-next when the two points
// are under 128 ms apart) and send-on triggers of the cart of row NoLig, 20 ms before each point.
void CartoucheONAIR_OnTrigger(int16_t NoLig, int16_t NoPipe, int16_t NoStream);

// A player control's stream reached a trigger (Index: the pipe; 4, the pre-listen player, is ignored).
void Amp3dj1_TriggerReached(int16_t Index, int16_t NoStream, int16_t NoTrigger);
