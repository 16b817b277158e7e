#pragma once
// How the last use of a file on this machine's disk ended, told from SQLite's side files before it is
// opened, and whether another program has it open now.

#include <string>

// Another process holds a connection to the file in WAL mode: its lock on the log's shared index.
bool OuvertAilleursRM(const std::string& chemin);

// The file is as its last connection left it: no log with frames beside it (SQLite folds the log into
// the file and removes it as the last connection closes; a process that ended without closing leaves
// it), no rollback journal with content, or a log that a running program holds open (it found the
// file whole when it opened it, and only a machine's end can damage a file that a live connection
// writes). A file whose side files cannot be read counts as not ended cleanly.
bool FinPropreRM(const std::string& chemin);
