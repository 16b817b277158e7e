#pragma once
// Keys of profile files written behind the caller: a writer thread takes the keys waiting for a file,
// rewrites the file once for all of them (locked, whole, synced: RewriteFile) and goes on with the
// next file; a file that already holds every value is left untouched. Tasks given behind the keys (a copy of
// the files) run there too, after them. A caller on the operator's path never
// waits for the disk; a read asks PendingValue first, so that it sees the latest value written, on disk or
// not. A crash may lose the keys still waiting, never a whole file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace profile {

struct PendingKey {
    QString section;
    QString key;
    QString value;
};

// Applies the keys, in their order, to the file's current bytes (the file's text rules and code page
// are the caller's).
using KeysEditor = QByteArray (*)(const QByteArray& current, const QList<PendingKey>& keys);

// Told on the writer thread once a write of the file is over (done or failed): the bytes the file was
// replaced with, or null when it was not (failed, or it held every value already).
using AfterWrite = void (*)(const QString& nativePath, const QByteArray* written);

// Puts the keys in the file's queue; a key already waiting takes the newer value.
void WriteBehind(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor,
                 AfterWrite after = nullptr);

// The value of a key still waiting for the file (section and key without regard to case).
std::optional<QString> PendingValue(const QString& nativePath, const QString& section, const QString& key);

// Runs the task on the writer thread once every key given before the call is on disk or has failed,
// so that what it reads of the files is what the caller wrote. What it answers, when not empty, is kept
// as a failure line ("<path>: <reason>") for TakeWriteFailures.
void AfterWritesBehind(std::function<QString()> task);

// Waits until every key given before the call for this file (or for every file and every task, path
// empty) is on disk or has failed.
void WaitForWrites(const QString& nativePath = {});

// What failed since the last call, one line each ("<path>: <reason>"), for the caller's log.
QStringList TakeWriteFailures();

} // namespace profile
