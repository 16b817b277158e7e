#pragma once
// A file that several programs of one machine rewrite: each rewrite holds a lock file next to it (made
// and judged as the family's writers make and judge theirs, never synced) and replaces the whole file
// (ReplaceWhole: a synced temporary renamed over it, the folder synced), so that two writers never
// interleave and neither a reader nor a crash ever leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace profile {

enum class Rewrite {
    Done,
    FolderMissing, // the file's folder does not exist
    ReadOnly,      // the file exists without its owner's write permission
    Busy,          // another writer kept the lock too long
    Failed,        // the file could not be read or replaced
};

// Under the lock, reads the file (an absent file reads as empty, and exists tells which) and replaces
// it with what edit returns. A lock left by a killed writer (empty, or naming a process of this machine
// that is gone) is taken over at once; one held by a live writer is waited for, up to ten seconds.
Rewrite RewriteFile(const QString& nativePath,
                    const std::function<QByteArray(const QByteArray& current, bool exists)>& edit);

// Takes over every abandoned lock file of the folder (not its sub-folders), as a rewrite would.
void RemoveAbandonedLocks(const QString& nativeFolder);

// What was taken over since the last call, one line each ("<lock path>: abandoned lock taken over
// (<why>)"), for the caller's log.
QStringList TakeLockNotices();

// True when the file exists and its owner may not write it: the read-only attribute of this system.
bool IsReadOnly(const QString& nativePath);

// Gives the owner the right to write the file again; false when the file is missing or stays read-only.
bool ClearReadOnly(const QString& nativePath);

} // namespace profile
