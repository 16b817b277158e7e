#pragma once
// What arrives from outside before the start-up has ended (DemarrageTermine): datagrams, console
// buttons, contact closures. The settings load binds the links and connects the desks long before the
// wall is laid out and its first bank loaded, so nothing that arrives then may act: a Load would land on
// an empty cart table, a Play could start a cart of a bank still loading. Each arrival waits here, in
// its order of arrival with the others, and runs once the start-up has ended; the queue has the arrival
// queue's places, and an arrival that finds it full is dropped with a line in the log and the
// incidents.

#include <QString>
#include <functional>

// True while an arrival must wait: the start-up has not ended, or earlier arrivals still wait.
bool ArriveeAttendDemarrage();

// Keeps an arrival, named for the log by `quoi`, to run once the start-up has ended. The action must
// not ask ArriveeAttendDemarrage again: it runs the arrival as if it came then.
void ReporteApresDemarrage(const QString& quoi, std::function<void()> action);

// Runs what waits, in order, once the start-up has ended (nothing before). A timer calls it; a test may
// too.
void ExecuteArriveesDemarrage();

// Arrivals waiting.
int ArriveesDemarrageEnAttente();

// Nothing waiting, the timer stopped: as at start.
void RemetArriveesDemarrageAZero();
