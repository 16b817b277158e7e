#include "platform/profile/locked_file.h"

#include "platform/profile/whole_file.h"
#include "platform/profile/whole_file_writer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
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
// The pauses between two tries of a lock another writer holds: short at first, since a rewrite holds
// it for a moment, then longer.
constexpr int kFirstLockPauseMs = 5;
constexpr int kLongestLockPauseMs = 100;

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

// Why a lock no one names as gone is stale all the same: older than the stale delay (a writer holds it
// for one small file's rewrite), as the family's other writers judge it. Nothing while it is younger.
std::optional<QString> AgeReason(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - modified;
    if (std::abs(age) <= kStaleLockMs) return std::nullopt;
    return QStringLiteral("older than %1 s").arg(kStaleLockMs / 1000);
}

// A lock left by a writer that was killed is removed at once rather than after the stale delay, which
// a write on the operator's path would wait out; with byAge, one older than that delay is removed too.
// A live writer keeps an advisory lock on its lock file for as long as it holds it: a file that someone
// holds so is never removed, whatever it says, and the file removed is the very one that was judged
// (not one a new writer has made since). An empty lock is judged again after a short pause: a writer
// that is making it fills it at once.
void TakeOverAbandonedLock(const QString& lockPath, bool byAge = false) {
    const QByteArray path = QFile::encodeName(lockPath);
    for (int pass = 0; pass < 2; ++pass) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        const QByteArray content = ReadLock(fd);
        auto reason = AbandonReason(content);
        if (!reason && byAge) reason = AgeReason(fd);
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

// The name of this process's program, as the family's lock files name their writer: the file name of
// its executable.
QByteArray ProgramName() {
    char target[4096];
    const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0) return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    return QFileInfo(QFile::decodeName(QByteArray(target, n))).fileName().toUtf8();
}

// The lock's content as every writer of the family writes it, and reads it to judge a lock: process
// id, program, machine, then the machine's and this boot's identities, one a line.
QByteArray LockContent() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + ProgramName() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// The advisory locks a live writer keeps on its lock file: one for this machine's processes, one that
// a network share passes on. A file system that keeps neither is taken as it is, as the family's
// writers take it: its locks are then judged by their content and their age alone.
void HoldAdvisoryLocks(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    (void)::fcntl(fd, F_SETLK, &whole);
}

// The writers' lock on a file, as the family's writers make and judge it: made only when it is not
// there, named by its content and held by advisory locks, removed at the end of the rewrite. It is
// never synced: a lock only tells who writes now, and a power cut leaves no writer to name (a lock that
// outlives one is empty, names a process that is gone, or is older than the stale delay, and is taken
// over), so that a rewrite's syncs are the file's own.
class WriterLock {
public:
    explicit WriterLock(const QString& path) : path_(QFile::encodeName(path)) {}
    ~WriterLock() {
        if (fd_ < 0) return;
        // Removed while still held, so that no one judges it in between.
        ::unlink(path_.constData());
        ::close(fd_);
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Done, Busy when another writer kept it for the whole wait, Failed when it cannot be made.
    Rewrite Take(int waitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        int pause = kFirstLockPauseMs;
        for (;;) {
            const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) return Made(fd);
            if (errno != EEXIST) return Rewrite::Failed;
            TakeOverAbandonedLock(QFile::decodeName(path_), true);
            if (std::chrono::steady_clock::now() >= deadline) return Rewrite::Busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            pause = std::min(pause * 2, kLongestLockPauseMs);
        }
    }

private:
    Rewrite Made(int fd) {
        const QByteArray content = LockContent();
        HoldAdvisoryLocks(fd);
        if (WriteFully(fd, content.constData(), content.size()) != 0) {
            ::unlink(path_.constData());
            ::close(fd);
            return Rewrite::Failed;
        }
        fd_ = fd;
        return Rewrite::Done;
    }

    QByteArray path_;
    int fd_ = -1;
};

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
    WriterLock lock(lockPath);
    if (const Rewrite taken = lock.Take(kLockWaitMs); taken != Rewrite::Done) return taken;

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
