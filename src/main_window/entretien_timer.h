#pragma once
// The main timer's whole tick, every 100 ms: the end of the program first, the first focus and the
// mouse's last move, the playing carts (timer_cartouches.h), then the window's chores in their fixed
// order: the card recorder's chrono, length limit and VU meters, the clock, the web-stream chrono, the
// new-incident blink, the end of the send-on relay pulse, the running order, the automatic cart
// refresh, the end of an outside conversion, the PC clock's hourly check and the drive list;
// last, the log lines that have waited long enough go to the log file.

#include <QDateTime>
#include <cstdint>

void TimerMain_Timer();

// When the PC clock's check is next due; invalid (the start) means at once.
inline QDateTime ProchaineMiseAHeure;

// The last mouse position seen, screen pixels.
inline int32_t DernierXSouris = 0;
inline int32_t DernierYSouris = 0;

// The drive letters present (bit d for letter A + d), as the drive map places them.
uint32_t MasqueLecteurs();

// Back to the state of a fresh start (tests).
void ReinitialiseEntretienTimer();
