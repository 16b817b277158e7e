#pragma once
// Waits that keep the windows alive: every pending event (timers, network data, clicks) is handled
// while they wait, and those handlers may call any other service of the program.

#include <cstdint>

// The exit code that stands for a program still running: the wait gave up at its limit.
constexpr int32_t CodeProcessusActif = 259;
// No exit code could be read: the process cannot be watched, or it was killed.
constexpr int32_t CodeProcessusInconnu = -1;

// Waits until more than the duration has passed by the tick count, or at once while the program is
// closing or once a stop signal has come (arret_boites.h). A negative duration returns at once.
void WaitOnDuration(int32_t millisecondes);

// Waits for a program started through ProcessusCourant().Lance to end and returns its exit code;
// CodeProcessusActif when the limit (above 0; 0 or less waits without limit) ended the wait;
// CodeProcessusInconnu, with an error report, when the process cannot be watched or gave no code.
int32_t AttenteFinProcessusExterne(int64_t idProcessus, int32_t limiteMs);
