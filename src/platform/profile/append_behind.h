#pragma once
// Text appended to files behind the caller, for a log written from the operator's path: a writer
// thread appends each block handed to it, in the order they came, and hands the bytes to the system
// (no sync), so that the caller never waits for the disk. A block that could not be written comes back
// whole with the caller's lines, and so does every later block of that file, so that the caller can
// keep them in order and try again.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace profile {

enum class AppendFault {
    FolderMissing, // the file's folder does not exist
    Refused,       // the file could not be opened for appending
    Incomplete,    // the bytes could not all be written (a full disk)
};

struct AppendFailure {
    QString path;
    AppendFault fault = AppendFault::Refused;
    QStringList lines; // the caller's lines of the block, in order
};

// Queues the block for the file (created when missing, never its folder); the lines travel with it and
// come back only when it fails.
void AppendBehind(const QString& nativePath, const QByteArray& bytes, const QStringList& lines);

// Waits until every block handed over before the call is written or has failed.
void WaitForAppends();

// The blocks that failed since the last call, oldest first. Until then, every block queued for a file
// that failed fails too without being tried.
QList<AppendFailure> TakeAppendFailures();

} // namespace profile
