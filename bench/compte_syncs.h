#pragma once
// Counts the disk syncs (fsync, fdatasync) that this process asks for: linked into a benchmark or a
// test, these definitions stand before the C library's, count, and pass the call on.

#include <cstdint>
#include <string>

int64_t NombreSyncs();

// The syncs of the files whose path holds the text (a file's name, "-wal" for SQLite's logs, a
// folder), or only those the main thread asked for.
int64_t NombreSyncsDe(const std::string& fragment, bool filPrincipalSeul = false);

// The syncs asked for by the thread that started the process (the program's main thread).
int64_t NombreSyncsFilPrincipal();

// While set, each sync also waits this long first, as a slow or busy disk makes it wait (0: none).
void RalentitSyncs(int millisecondes);
