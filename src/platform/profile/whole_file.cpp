#include "platform/profile/whole_file.h"

#include "platform/profile/whole_file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {

namespace {

constexpr auto kTemporarySuffix = ".zq3tmp";

// The machine's name as it may stand in a file name: letters, digits and "_" only, so that the "-"
// before the process id is the last one.
QString MachineTag() {
    QString host = QSysInfo::machineHostName().left(40);
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) c = u'_';
    return host;
}

QString TemporaryName(const QString& fileName) {
    return TemporaryNameOf(fileName, QCoreApplication::applicationPid());
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0) return false;
    if (pid == QCoreApplication::applicationPid()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int SetModified(int fd, const QDateTime& modified) {
    if (!modified.isValid()) return 0;
    const qint64 ms = modified.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(ms / 1000);
    times[1].tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    return ::futimens(fd, times) == 0 ? 0 : errno;
}

// The rename or deletion is part of the folder: synced so that a power cut does not undo it. A file
// system that cannot sync a folder is taken as it is.
void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Writes the temporary: bytes, permissions, time, synced or with their write-back started. 0 or the
// errno.
int WriteTemporary(const QByteArray& temporary, const QByteArray& bytes, const struct stat* old,
                   const QDateTime& modified, Durability durability) {
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = WriteFully(fd, bytes.constData(), bytes.size());
    // Permissions kept as far as the owner may set them, as a rewrite in place would have kept them.
    if (!error && old) (void)::fchmod(fd, old->st_mode & 07777);
    if (!error) error = SetModified(fd, modified);
    // The first sync: the new bytes on the disk before the rename gives them the file's name, so that a
    // power cut after it never leaves the name on bytes the disk does not hold yet.
    if (!error && durability == Durability::Synced && ::fsync(fd) != 0) error = errno;
    if (!error && durability == Durability::WriteBackStarted)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

} // namespace

// ".<file name>.<machine>-<process id>.zq3tmp": hidden, beside the file, one per writing process.
QString TemporaryNameOf(const QString& fileName, qint64 pid) {
    return u'.' + fileName + u'.' + MachineTag() + u'-' + QString::number(pid) +
           QLatin1String(kTemporarySuffix);
}

int ReplaceWhole(const QString& nativePath, const QByteArray& bytes, const QDateTime& modified,
                 Durability durability) {
    QFileInfo info(nativePath);
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temporary = QFile::encodeName(folder + u'/' + TemporaryName(info.fileName()));
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    int error = WriteTemporary(temporary, bytes, existed ? &old : nullptr, modified, durability);
    if (!error && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return error;
    }
    // The second sync: the rename is the folder's, kept only once the folder is on the disk; then the
    // caller may say the file is written.
    if (durability == Durability::Synced) SyncFolder(folder);
    return 0;
}

int CopyWhole(const QString& nativeSource, const QString& nativeTarget) {
    QFile source(nativeSource);
    if (!source.open(QIODevice::ReadOnly)) return errno ? errno : EIO;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) return EIO;
    return ReplaceWhole(nativeTarget, bytes, QFileInfo(nativeSource).lastModified());
}

bool RemoveWhole(const QString& nativePath) {
    const QFileInfo info(nativePath);
    if (::unlink(QFile::encodeName(info.absoluteFilePath()).constData()) != 0 && errno != ENOENT)
        return false;
    SyncFolder(info.absolutePath());
    return true;
}

const QRegularExpression& TemporaryPattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^\..+\.([A-Za-z0-9_]*)-(\d+)\.zq3tmp$)"));
    return pattern;
}

bool IsTemporaryName(const QString& fileName) {
    return TemporaryPattern().match(fileName).hasMatch();
}

bool IsLockName(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".lock.rmlock"), Qt::CaseInsensitive);
}

QStringList RemoveAbandonedTemporaries(const QString& nativeFolder) {
    return RemoveAbandonedWriterFiles(nativeFolder, TemporaryPattern());
}

QString WriterMark() {
    return MachineTag() + u'-' + QString::number(QCoreApplication::applicationPid());
}

bool LeftByStoppedWriter(const QRegularExpressionMatch& match) {
    return match.hasMatch() && match.captured(1) == MachineTag() &&
           !ProcessAlive(match.captured(2).toLongLong());
}

QStringList RemoveAbandonedWriterFiles(const QString& nativeFolder, const QRegularExpression& pattern) {
    QStringList removed;
    const QDir folder(nativeFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!LeftByStoppedWriter(pattern.match(name))) continue;
        const QString path = folder.filePath(name);
        if (RemoveWhole(path)) removed << path;
    }
    return removed;
}

} // namespace profile
