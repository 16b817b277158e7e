#pragma once
// What a writer killed in the middle of replacing one of the program's files leaves behind, and how a
// start clears it: the temporary files of dead writers are removed (each logged), and abandoned locks
// that a write took over are logged.

#include <QString>

// Removes from a native folder the temporary files that writers of this machine left when they were
// killed; one log line each.
void NettoieTemporairesAbandonnes(const QString& dossierNatif);

// Removes from a native folder the lock files that killed writers of this machine left; one log line
// each.
void NettoieVerrousAbandonnes(const QString& dossierNatif);

// One log line for each abandoned lock that a write took over since the last call.
void JournaliseVerrousRepris();
