#include "platform/profile/finished_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {

namespace {

// The umask from the process's status; setting it to read it back would race with another thread
// creating a file meanwhile. A kernel too old to tell it falls back to that round trip.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("\nUmask:");
        if (at >= 0) {
            const qsizetype end = text.indexOf('\n', at + 1);
            bool ok = false;
            const uint value = text.mid(at + 7, end < 0 ? -1 : end - at - 7).trimmed().toUInt(&ok, 8);
            if (ok && value <= 0777) return static_cast<mode_t>(value);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void SyncFolderOf(const QString& nativeFile) {
    const QByteArray folder = QFile::encodeName(QFileInfo(nativeFile).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

mode_t OrdinaryFileMode() {
    return static_cast<mode_t>(0666) & ~CurrentUmask();
}

int PlaceFinishedFile(const QString& nativeTemporary, const QString& nativeTarget, FinishedSync sync) {
    QFileInfo info(nativeTarget);
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temporary = QFile::encodeName(nativeTemporary);
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : OrdinaryFileMode();
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    // A file system that keeps no modes (a share mounted with fixed ones) is taken as it is.
    if (error == EPERM || error == ENOTSUP) error = 0;
    if (!error && sync == FinishedSync::Yes && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error) return error;
    if (::rename(temporary.constData(), target.constData()) != 0) return errno;
    if (sync == FinishedSync::Yes) SyncFolderOf(info.absoluteFilePath());
    return 0;
}

} // namespace profile
