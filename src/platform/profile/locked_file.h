#pragma once
// A file that several programs of one machine rewrite: each rewrite holds a lock file next to it and
// replaces the whole file through a temporary file and a rename in the same folder, so that two
// writers never interleave and a reader never sees half a file.

#include <QByteArray>
#include <QString>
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
// it with what edit returns.
Rewrite RewriteFile(const QString& nativePath,
                    const std::function<QByteArray(const QByteArray& current, bool exists)>& edit);

// True when the file exists and its owner may not write it: the read-only attribute of this system.
bool IsReadOnly(const QString& nativePath);

// Gives the owner the right to write the file again; false when the file is missing or stays read-only.
bool ClearReadOnly(const QString& nativePath);

} // namespace profile
