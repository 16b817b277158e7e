#include "platform/profile/locked_file.h"

#include "platform/profile/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace profile {

namespace {
// Writers hold the lock for one small file's rewrite: a longer wait means a writer that hangs.
constexpr int kLockWaitMs = 10000;
constexpr int kStaleLockMs = 4000;
constexpr int kEmptyLockPauseMs = 100;

std::mutex noticesMutex;
QStringList notices;

void Notice(const QString& line) {
    std::lock_guard lock(noticesMutex);
    notices << line;
}

// Why the lock's content says its writer is gone: an empty lock (its writer died while making it), or
// one naming a process of this machine that no longer runs. Nothing when it names a live or a foreign
// process.
std::optional<QString> AbandonReason(const QByteArray& content) {
    if (content.trimmed().isEmpty()) return QStringLiteral("empty");
    const QList<QByteArray> lines = content.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    if (!ok || pid <= 0 || (!host.isEmpty() && host != QSysInfo::machineHostName())) return std::nullopt;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return std::nullopt;
    return QStringLiteral("process %1 gone").arg(pid);
}

// The lock's content, read through the descriptor.
QByteArray ReadLock(int fd) {
    QByteArray content(512, '\0');
    const ssize_t n = ::read(fd, content.data(), static_cast<size_t>(content.size()));
    content.truncate(n > 0 ? n : 0);
    return content;
}

// A lock left by a writer that was killed is removed at once rather than after the stale delay, which
// a write on the operator's path would wait out. A live writer keeps an advisory lock on its lock file
// for as long as it holds it: a file that someone holds so is never removed, whatever it says, and
// the file removed is the very one that was judged (not one a new writer has made since). An empty
// lock is judged again after a short pause: a writer that is making it fills it at once.
void TakeOverAbandonedLock(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    for (int pass = 0; pass < 2; ++pass) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        const QByteArray content = ReadLock(fd);
        const auto reason = AbandonReason(content);
        if (!reason) return;
        if (pass == 0 && content.trimmed().isEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kEmptyLockPauseMs));
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
        struct stat judged {
        }, now{};
        if (::fstat(fd, &judged) != 0 || ::stat(path.constData(), &now) != 0 || judged.st_ino != now.st_ino ||
            judged.st_dev != now.st_dev)
            return;
        if (::unlink(path.constData()) == 0)
            Notice(lockPath + QStringLiteral(": abandoned lock taken over (") + *reason + u')');
        return;
    }
}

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

void RemoveAbandonedLocks(const QString& nativeFolder) {
    const QDir folder(nativeFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsLockName(name)) TakeOverAbandonedLock(folder.filePath(name));
}

QStringList TakeLockNotices() {
    std::lock_guard lock(noticesMutex);
    QStringList taken;
    taken.swap(notices);
    return taken;
}

Rewrite RewriteFile(const QString& nativePath,
                    const std::function<QByteArray(const QByteArray& current, bool exists)>& edit) {
    const QFileInfo info(nativePath);
    if (!QFileInfo(info.absolutePath()).isDir()) return Rewrite::FolderMissing;
    if (IsReadOnly(nativePath)) return Rewrite::ReadOnly;

    const QString lockPath = nativePath + QStringLiteral(".lock");
    TakeOverAbandonedLock(lockPath);
    QLockFile lock(lockPath);
    // A lock whose age alone makes it stale is removed by QLockFile only when no live writer holds it.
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
    return ReplaceWhole(nativePath, edit(current, exists)) == 0 ? Rewrite::Done : Rewrite::Failed;
}

} // namespace profile
