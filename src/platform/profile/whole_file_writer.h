#pragma once
// Writing a file that arrives in pieces (a download) so that a kill or a power cut at any moment leaves
// it whole, old or new, and nothing that a later start cannot clear: the pieces go to the temporary
// that ReplaceWhole uses beside the file (its name tells this machine and this process, so that
// RemoveAbandonedTemporaries removes it once the process is gone, and never while it writes), and the
// finished temporary is made durable once, then put in the file's place by PlaceFinishedFile (file
// synced, renamed, folder synced), as every whole-file write of the program is. A writer given up,
// failed or destroyed unfinished removes its temporary.

#include <QFile>
#include <QString>

namespace profile {

class WholeFileWriter {
public:
    // The file to write, a native path; a symbolic link is followed, and the temporary lies beside the
    // file it names, so that the rename stays in one folder.
    explicit WholeFileWriter(const QString& nativeTarget);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the empty temporary (one that this process left is emptied). 0, or the errno.
    int Open();
    // Appends the bytes, unsynced: a temporary lost to a power cut is only a download to fetch again,
    // and a sync every few blocks held the transfer to the disk's flushes. Their write-back is started
    // as they come, not waited for. 0, or the errno (the file is then to be discarded).
    int Write(const char* data, qint64 size);
    // The open temporary as a device, for a writer that takes one; what it writes is synced by Finish.
    QIODevice& Device();
    // Puts the whole temporary in the file's place, synced, with the file's permissions. 0, or the errno
    // of the step that failed: the file is then as it was and the temporary is removed.
    int Finish();
    // Removes the temporary; the file is as it was.
    void Discard();

    const QString& Temporary() const { return temporary_; }

private:
    int Close();

    QString target_;
    QString temporary_;
    int fd_ = -1;
    QFile device_;
    // The bytes written, and the start of those whose write-back is not started yet.
    qint64 written_ = 0;
    qint64 writeBackFrom_ = 0;
};

// Writes all the bytes to the descriptor, through interrupted and partial writes. 0, or the errno.
int WriteFully(int fd, const char* data, qint64 size);

} // namespace profile
