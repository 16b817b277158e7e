#pragma once
// This test program started again as a child process that runs one test only, for tests that need a
// second real process (a second instance of the program, a program to wait for). The child is told
// what to do through environment variables; a child test skips itself when its variable is missing.

#include "foundation/seams_reels.h"

#include <QMap>
#include <QString>

// Starts the child through the real process layer (never a shell) with the variables set for it
// alone; its process id, or -1.
int64_t LanceEnfant(ProcessusSysteme& processus, const QString& test,
                    const QMap<QByteArray, QByteArray>& variables);

// The id of a process that has ended: a short real program, started and waited for.
int64_t ProcessusTermine();
