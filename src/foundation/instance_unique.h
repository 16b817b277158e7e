#pragma once
// The edges of a run: one copy of the program at a time, the immediate end, and the restart of the
// computer. The program's single-instance lock is a lock file named after its mutex, "Velmora 3.4",
// in the user's runtime folder; a lock left by a copy that died is taken over.

#include <QString>
#include <cstdint>
#include <functional>

// The name of the program's single-instance lock.
inline const QString NomMutexApplication = QStringLiteral("Velmora 3.4");

// The exit call's restart flag.
constexpr int32_t EWX_REBOOT = 2;

// The program's exit code after a failed run, so that a service manager sees it: every end through
// ApplicationTerminate (the operator's Abort in the record manager's report, the restart path, a start
// that cannot go on) and a start that ended early. An orderly end ("Quitter", a stop signal) exits 0.
constexpr int32_t CodeSortieEchec = 1;

// Takes the lock for this run: true when this copy holds it (also when it already did).
bool PrendVerrouInstance();
// Gives the lock back (at the end of a run).
void LibereVerrouInstance();
// The lock file's native path.
QString FichierVerrouInstance();

// True when the start may go on: no other copy holds the lock, or it let go of it during the wait
// (events keep running meanwhile); otherwise the operator is told and the answer is false.
bool TesterPrevInstance(int32_t attenteMs);

// Without the restart flag: writes the buffered log lines and ends the program at once with
// CodeSortieEchec, without any window's closing events. With it: writes the autostart entry with the
// restart delay, asks for the restart and returns; the caller then ends the program.
void ApplicationTerminate(bool redemarrer);

// Writes the buffered log lines and asks the system for a restart (EWX_REBOOT); a refusal is logged as
// an incident. True when the system accepted.
bool ShutdownWindows(int32_t drapeaux);

// Where the restart delay is read (the settings' restart delay box, milliseconds, "10000" until the
// settings install their reader); read by its leading number.
void DefinitSourceTemporisationRedemarrage(std::function<QString()> source);
// Whether a reader is installed (the start-up census reads it).
bool SourceTemporisationRedemarrageDefinie();
