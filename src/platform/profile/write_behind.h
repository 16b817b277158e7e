#pragma once
// Keys of profile files written behind the caller: a writer thread takes the keys waiting for a file,
// rewrites the file once for all of them (locked, whole, synced: RewriteFile, whose two syncs are the
// only ones a write waits for) and goes on with the
// next file (a few writers, each on a file of its own, so that a slow disk's syncs overlap); a file that
// already holds every value is left untouched. Tasks given behind the keys (a copy of the files) run there
// too, after them. A caller on the operator's path never blocks on the disk: one that must answer for its
// keys (a save the operator waits on) waits for them between two marks of the file, yielding meanwhile. A
// read asks PendingValue first, so that it sees the latest value written, on disk or not. A crash may lose
// the keys still waiting, never a whole file.

#include "platform/profile/locked_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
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
// replaced with, or null when it was not (failed, or it held every value already); existed: the file
// was there when it was rewritten (false: the write made it from nothing).
using AfterWrite = void (*)(const QString& nativePath, const QByteArray* written, bool existed);

// The file already holds every value: read as it stands (it is only ever replaced whole), it needs no
// lock, no rewrite and no sync. False when it cannot be read.
bool FileHolds(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor);

// What a write behind does when the file refuses it: its caller's own write would make the folder and
// give the file back its write right, and so does the writer; or it would take the refusal, and so
// does the writer.
enum class Retries { FolderAndReadOnly, None };

// Puts the keys in the file's queue; a key already waiting takes the newer value.
void WriteBehind(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor,
                 AfterWrite after = nullptr, Retries retries = Retries::FolderAndReadOnly);

// The value of a key still waiting for the file (section and key without regard to case).
std::optional<QString> PendingValue(const QString& nativePath, const QString& section, const QString& key);

// The file's bytes as a read must see them, without waiting for any write: the keys still waiting for
// the file, or being written, applied over what the disk holds. Nothing when the file cannot be read
// and no key waits for it.
std::optional<QByteArray> ReadWithPending(const QString& nativePath);

// Keys wait for the file, or are being written to it.
bool WritesPending(const QString& nativePath);

// Runs the task on the writer thread once every key given before the call is on disk or has failed,
// so that what it reads of the files is what the caller wrote. What it answers, when not empty, is kept
// as a failure line ("<path>: <reason>") for TakeWriteFailures.
void AfterWritesBehind(std::function<QString()> task);

// From now until the next wait for writes (WaitForWrites, WaitForWritesYielding) the writers start no
// new write: the keys given meanwhile gather, each file's into one rewrite, and every file waiting is
// written at once when the wait comes, so that a run of keys for several files (the program's end)
// costs each file's syncs once, side by side. A read sees the keys gathered as it sees any waiting.
void GatherWrites();

// Waits until every key given before the call for this file (or for every file and every task, path
// empty) is on disk or has failed.
void WaitForWrites(const QString& nativePath = {});

// Where the file's queue stands: the keys given for the file so far are those up to this mark, those
// of any later call come after it (0: none given yet).
uint64_t WriteMark(const QString& nativePath);

// Waits until the file's keys given after the mark since and up to the mark upTo are on disk or have
// failed, and tells how their writes ended: Done when each was written, else the first failure's
// reason. Meanwhile it calls yield over and over (a thread without an event loop waits without it):
// every write that ends wakes the caller's event loop, so that a yield resting until the next event
// returns then. The last 32 failures of a file are known.
Rewrite WaitForWritesYielding(const QString& nativePath, uint64_t since, uint64_t upTo,
                              const std::function<void()>& yield);

// What failed since the last call, one line each ("<path>: <reason>"), for the caller's log.
QStringList TakeWriteFailures();

} // namespace profile
