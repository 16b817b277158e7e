#pragma once
// The list timer, every 30 s from the window's creation: the lookup lists reloaded when the last
// complete reload is more than an hour old (tried again every 30 s while the database is closed), and,
// while the main window is shown, the change of day.

constexpr int IntervalleTimerListes = 30000;

void TimerReinitListe_Timer();
