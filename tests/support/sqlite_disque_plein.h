#pragma once
// A full disk under the database files, as SQLite meets it: the process's default VFS wrapped by one
// whose writes answer SQLITE_FULL while the disk is "full". Connections opened after Installe go
// through it; everything else (reads, locks, the WAL index) is the real file's. The same wrapper counts
// what SQLite reads of the database files.

#include <QString>
#include <cstdint>

namespace DisquePleinSqlite {

// The wrapper becomes the default VFS (once a process), the disk not full.
void Installe();
// From now on a write to a database file whose path holds the text (every file when empty) answers
// SQLITE_FULL, as a disk with no room left does.
void Remplit(const QString& motif = {});
// Room again.
void Libere();

} // namespace DisquePleinSqlite

namespace LecturesSqlite {

// What SQLite read (plain reads, and pages taken through its memory map) of the database files (not
// their logs) of connections opened after DisquePleinSqlite::Installe, since the last Remet.
int64_t OctetsLus();
void Remet();

} // namespace LecturesSqlite
