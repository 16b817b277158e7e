#include "platform/profile/locked_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace profile {

namespace {
// Writers hold the lock for one small file's rewrite: a longer wait means a writer that hangs.
constexpr int kLockWaitMs = 10000;
constexpr int kStaleLockMs = 4000;
} // namespace

bool IsReadOnly(const QString& nativePath) {
    const QFileInfo info(nativePath);
    return info.exists() && !info.isDir() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool ClearReadOnly(const QString& nativePath) {
    QFile file(nativePath);
    if (!file.exists()) return false;
    if (!IsReadOnly(nativePath)) return true;
    return file.setPermissions(file.permissions() | QFileDevice::WriteOwner) && !IsReadOnly(nativePath);
}

Rewrite RewriteFile(const QString& nativePath,
                    const std::function<QByteArray(const QByteArray& current, bool exists)>& edit) {
    const QFileInfo info(nativePath);
    if (!QFileInfo(info.absolutePath()).isDir()) return Rewrite::FolderMissing;
    if (IsReadOnly(nativePath)) return Rewrite::ReadOnly;

    QLockFile lock(nativePath + QStringLiteral(".lock"));
    // A writer killed while it made its lock leaves one that names no process: taken as stale after a
    // few seconds rather than the default half minute, which outlasts the wait and would lose the write.
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs))
        return lock.error() == QLockFile::LockFailedError ? Rewrite::Busy : Rewrite::Failed;

    QByteArray current;
    const bool exists = QFileInfo::exists(nativePath);
    if (exists) {
        QFile file(nativePath);
        if (!file.open(QIODevice::ReadOnly)) return Rewrite::Failed;
        current = file.readAll();
    }
    const QByteArray next = edit(current, exists);

    QSaveFile out(nativePath);
    if (!out.open(QIODevice::WriteOnly)) return Rewrite::Failed;
    if (out.write(next) != next.size()) {
        out.cancelWriting();
        return Rewrite::Failed;
    }
    return out.commit() ? Rewrite::Done : Rewrite::Failed;
}

} // namespace profile
