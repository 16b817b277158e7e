#include "platform/profile/whole_file_writer.h"

#include "platform/profile/finished_file.h"
#include "platform/profile/whole_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace profile {

int WriteFully(int fd, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

WholeFileWriter::WholeFileWriter(const QString& nativeTarget) {
    QFileInfo info(nativeTarget);
    if (info.isSymLink()) info = QFileInfo(info.symLinkTarget());
    target_ = info.absoluteFilePath();
    temporary_ =
        info.absolutePath() + u'/' + TemporaryNameOf(info.fileName(), QCoreApplication::applicationPid());
}

WholeFileWriter::~WholeFileWriter() {
    Discard();
}

int WholeFileWriter::Open() {
    Discard();
    // Private while it is partial; PlaceFinishedFile gives it the file's permissions.
    fd_ = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd_ < 0 ? errno : 0;
}

namespace {

// Bytes written between two starts of their write-back.
constexpr qint64 kWriteBackStep = qint64{1} << 20;

} // namespace

int WholeFileWriter::Write(const char* data, qint64 size) {
    if (fd_ < 0) return EBADF;
    if (const int error = WriteFully(fd_, data, size)) return error;
    written_ += size;
    // The disk starts writing what came while the rest arrives, without being waited for: the one sync
    // of Finish then has little left to wait for. A file system that cannot is left to its own pace.
    if (written_ - writeBackFrom_ >= kWriteBackStep) {
        (void)::sync_file_range(fd_, writeBackFrom_, written_ - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
        writeBackFrom_ = written_;
    }
    return 0;
}

QIODevice& WholeFileWriter::Device() {
    if (fd_ >= 0 && !device_.isOpen())
        (void)device_.open(fd_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    return device_;
}

int WholeFileWriter::Close() {
    const bool deviceFailed = device_.isOpen() && device_.error() != QFileDevice::NoError;
    device_.close();
    const int fd = std::exchange(fd_, -1);
    written_ = writeBackFrom_ = 0;
    if (fd < 0) return EBADF;
    const int error = ::close(fd) == 0 ? 0 : errno;
    return error ? error : (deviceFailed ? EIO : 0);
}

int WholeFileWriter::Finish() {
    if (fd_ < 0) return EBADF;
    int error = Close();
    if (!error) error = PlaceFinishedFile(temporary_, target_, FinishedSync::Yes);
    if (error) (void)RemoveWhole(temporary_);
    return error;
}

void WholeFileWriter::Discard() {
    if (fd_ < 0) return;
    (void)Close();
    (void)RemoveWhole(temporary_);
}

} // namespace profile
