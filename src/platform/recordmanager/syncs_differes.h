#pragma once
// The syncs of the files on this machine's disk, behind the main thread. A write commits to the file's
// write-ahead log in the disk's cache (SQLite's "normal" sync mode) and returns; a thread of the
// layer's own then puts that log on the disk, in the order of the writes, and folds it into the file (a
// checkpoint) as it grows, so that no call of the main thread ever waits for the disk to sync. A write
// is on the disk a sync's time after its call returned: a power cut loses at most the writes in flight.

#include <string>

// After a commit to the file (its native path): its log synced as soon as the writes before it are, then
// folded into the file when `checkpoint`.
void DemandeSyncRM(const std::string& chemin, bool checkpoint);
// The file closes (the connection that asked for its syncs): its sync, queued or under way, is waited
// for.
void LacheSyncsRM(const std::string& chemin);

// AttendSyncsRM and SyncsEnAttenteRM, the callers' side, are in record_manager.h.
