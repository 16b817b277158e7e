#pragma once
// The one way a long handler lets the window live: every wait that yields goes through Cede(). Qt does
// not deliver a timer's event again while its handler runs, yet the program's handlers expect the
// heartbeat to go on ticking while they wait, so Cede() runs a due heartbeat tick itself.

#include <cstdint>
#include <functional>

// Lets pending events run once, then runs the heartbeat if a tick is due.
void Cede();

// The yield of a wait for a time or an event (a start's spacing, a fade, a link's answer): as Cede(),
// but when no event is pending the thread sleeps until one comes, the heartbeat's next tick or the
// tick count echeance, whichever is first, instead of turning the loop at full speed. Called in the
// wait's loop in place of Cede(), it keeps the loop's passes and the order of its events.
void CedeJusqua(int64_t echeance);

// How many yields have run since the program started: a scan that notes it before a step that may
// yield knows afterwards whether other handlers may have moved its file's position.
int64_t NombreCessions();

// Registers the heartbeat: called every periodeMs by its own timer, and by Cede() when due. Each run
// through ExecuteBattement() notes the time, so the two never double a tick.
void EnregistreBattement(std::function<void()> battement, int periodeMs);
void RetireBattement();

// Runs the heartbeat now (its timer's handler calls this).
void ExecuteBattement();

// The tick count the heartbeat is timed with (GetTickCount64).
int64_t TickCession();

// Work the program leaves for when it is idle (the wall's fonts after its first paint): one piece a
// turn of the event loop, in the order given, and only from a turn that no operation is waiting in. A
// piece due while an operation yields (a search, a start's spacing, a transfer) or waits in a loop of
// its own (a message box, a menu, a drag) waits until the operation is over and the main loop is idle
// again: nothing the operator asked for waits on work he did not.
void AuRepos(std::function<void()> travail);

// Work that no one sees yet (the decoders' warm-up for the first cart), left until the program's
// window has been drawn once: then given to AuRepos, in the order given. Work given afterwards goes to
// AuRepos at once.
void ApresPremierAffichage(std::function<void()> travail);
// The window has been drawn: the work left for then goes to the idle loop.
void PremierAffichageFait();
// The pieces still left for the window's first drawing.
int TravauxApresPremierAffichage();
// The program not drawn yet, nothing left for then, as at its start (tests).
void ReinitialisePremierAffichage();
