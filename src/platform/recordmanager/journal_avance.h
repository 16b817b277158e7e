#pragma once
// The write-ahead log a record-manager file was left with when its last program stopped without closing
// it (a crash, a power cut). SQLite opens such a file as it stood at the last whole write the log holds
// and drops the rest without a word; here the rest is looked at first, so that a log cut short (its
// tail lost or torn) is said.

#include <optional>
#include <string>

// What the log beside the file ("<file>-wal") lost, or nothing: no log, a whole one, or one that another
// program has open (its writes are still coming). Read only, never written.
std::optional<std::string> CoupeJournalAvance(const std::string& chemin);

// Once a run for each file, before its first connection: a log cut short is said in the record
// manager's journal (a fault, to the log and the incidents), naming the file and what was lost.
void SignaleJournalAvanceCoupe(const std::string& chemin);
