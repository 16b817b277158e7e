#pragma once
// In place of the zip library that the support mail drove: standard zip archives written with libzip.
//
// ArchiveWriter adds files under names of the caller's choice and writes the archive when closed.
// Archive() does what the library did for its caller: every listed file goes in under its name alone
// (without its folders), a file that is not there is skipped with a warning, a second file of the same
// name (letter case aside) goes in as "name (2).ext", and each step is told through the message callback
// with the library's wording. Results are 0 on success, else libzip's error number (always above 0).

#include <QString>
#include <QStringList>
#include <functional>

struct zip;

namespace zipwriter {

constexpr int kOk = 0;
// No file of the list could be added: there is nothing to archive, and no archive is written.
constexpr int kNothingToDo = 9; // libzip's "No such file"

using MessageFn = std::function<void(const QString& text)>;

class ArchiveWriter {
public:
    ArchiveWriter() = default;
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Opens the archive at the native path: a new, empty one when truncate is set (an existing file is
    // replaced only once close() succeeds), else the existing archive or a new one.
    int open(const QString& archivePath, bool truncate);
    // Adds (or, for an entry of that name already in the archive, replaces) the native file under the
    // entry name. The file is read when the archive is closed.
    int addFile(const QString& filePath, const QString& entryName);
    // The entry's modification time, or -1 when no entry has that name (letter case aside).
    qint64 entryTime(const QString& entryName) const;
    int entryCount() const;
    // Writes the archive; nothing is left behind when this fails. With no entry nothing is written.
    int close();
    // Abandons the archive without writing anything.
    void discard();

    // libzip's text for the last failure.
    const QString& errorText() const { return errorText_; }

private:
    int fail(int code, const QString& text);
    int failFromArchive();

    zip* archive_ = nullptr;
    QString errorText_;
};

struct Options {
    bool junkPaths = true; // store each file under its name alone
    bool recurse = false;  // a listed folder adds every file below it
    bool update = false;   // keep the archive's other entries; replace an entry only with a newer file
};

// Builds the archive at the native path from the listed native paths, in their order.
int Archive(const QString& archivePath, const QStringList& files, const Options& options,
            const MessageFn& message);

} // namespace zipwriter
