#pragma once
// Replacing a file the program owns so that a crash or a power cut at any moment leaves it whole, old
// or new: the new bytes go to a temporary file of our own in the same folder, are synced, renamed over
// the file, and the folder is synced so that the rename itself is kept: two syncs, one after the other,
// and no more. The temporary's name tells the
// machine and the process that wrote it, so that a later start removes those whose writer is gone and
// never one that a live writer is about to rename.

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace profile {

// What a replacement waits for before it returns.
enum class Durability {
    // On the disk: the new bytes synced before the rename, the folder synced after it.
    Synced,
    // Whole, old or new, in the file's place, and on the disk in the system's own time: the bytes'
    // write-back is started before the rename, and nothing is waited for. For a file whose loss to a
    // power cut costs nothing the program cannot do without (a spare copy of a file that is synced).
    WriteBackStarted,
};

// Replaces (or creates) the file with the bytes; when modified is valid it becomes the file's
// modification time. An existing file keeps its permissions; a symbolic link is followed. 0 when done,
// else the errno of the step that failed (the file is then as it was, and no temporary is left).
int ReplaceWhole(const QString& nativePath, const QByteArray& bytes, const QDateTime& modified = {},
                 Durability durability = Durability::Synced);

// Replaces (or creates) the target with a copy of the source, which keeps the source's modification
// time: ReplaceWhole's answer, or the errno of the source's read.
int CopyWhole(const QString& nativeSource, const QString& nativeTarget);

// Deletes the file and syncs its folder, so that the deletion is kept too; true when the file is gone.
bool RemoveWhole(const QString& nativePath);

// The name of the temporary file that the process pid of this machine writes beside the file.
QString TemporaryNameOf(const QString& fileName, qint64 pid);

// True for the name (without its folder) of a temporary file that ReplaceWhole makes.
bool IsTemporaryName(const QString& fileName);
// The pattern of those names, capturing the writer's machine (1) and process id (2).
const QRegularExpression& TemporaryPattern();

// True for the name of a writer's lock file ("<file>.lock", and the lock of its removal).
bool IsLockName(const QString& fileName);

// Removes from the folder (not its sub-folders) the temporaries that a process of this machine left
// when it was killed (its process is gone); the native paths removed.
QStringList RemoveAbandonedTemporaries(const QString& nativeFolder);

// "<machine>-<process id>" of this process, as the temporaries' names carry it.
QString WriterMark();

// True when the match of a writer's file name, whose pattern captures the machine (1) and the process
// id (2) of its writer, names a process of this machine that is gone: another machine's writer may be
// alive, and a live writer is about to use its file.
bool LeftByStoppedWriter(const QRegularExpressionMatch& match);

// The same removal for the temporaries of another writer: the pattern matches their names (without
// their folder) and captures the machine (1) and the process id (2) of their writer.
QStringList RemoveAbandonedWriterFiles(const QString& nativeFolder, const QRegularExpression& pattern);

} // namespace profile
