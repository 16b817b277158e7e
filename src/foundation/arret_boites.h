#pragma once
// A stop signal (a service manager's stop, a shutdown) must end the program whatever box it shows. A
// box waits in a loop of its own on the main thread: while it waits, the end the signal asks for never
// runs, and a service manager's stop waits its whole timeout. So each box registers while it waits; the
// signal's handler, on the main thread, closes every one with its cancelling answer, and a box asked
// for after it gets that answer at once, unseen: the program is ending and asks nothing more.

#include <functional>

class QDialog;

// Called by the stop signal's handler on the main thread: every box that waits is closed.
void ArreteBoites();

// True once a stop signal has reached the main thread.
bool ArretDemande();

// The answer a stop gives a box of this style (BoutonsMsg): the one that has nothing more done: No,
// Cancel, OK for a box that only informs; Ignore for the record manager's report, whose Abort would end
// the run at once without the orderly end the signal asks for.
int ReponseArret(int style);

// The dialog's modal wait (its exec() result). A stop that comes meanwhile closes it through annule
// (its cancelling button); after a stop it is not shown: annule runs at once and the result is
// QDialog::Rejected.
int AttendDialogue(QDialog& dialogue, const std::function<void()>& annule);

// No stop asked, no box registered: as at start (tests).
void RemetArretBoites();
