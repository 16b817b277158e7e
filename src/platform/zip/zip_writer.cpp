/*
 * Builds zip archives through libzip, with ArchiveWriter owning the library's handle and Builder
 * deciding what goes in. A build opens the archive, expands each listed path to files, settles an
 * entry name for each, adds it, then closes. Contents are only read and written at close, so the
 * source files must stay in place until then. The first error stops the build and discards the
 * pending changes.
 */
#include "platform/zip/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <zip.h>

namespace zipwriter {

ArchiveWriter::~ArchiveWriter() {
    discard();
}

int ArchiveWriter::fail(int code, const QString& text) {
    errorText_ = text;
    return code;
}

// The error belongs to the open archive, so this must run before discard(). An OK code is turned
// into an internal error, since callers would take 0 for success.
int ArchiveWriter::failFromArchive() {
    zip_error_t* error = zip_get_error(archive_);
    const int code = zip_error_code_zip(error);
    return fail(code == ZIP_ER_OK ? ZIP_ER_INTERNAL : code,
                QString::fromLocal8Bit(zip_error_strerror(error)));
}

int ArchiveWriter::open(const QString& archivePath, bool truncate) {
    discard();
    int code = ZIP_ER_OK;
    archive_ = zip_open(QFile::encodeName(archivePath).constData(),
                        ZIP_CREATE | (truncate ? ZIP_TRUNCATE : 0), &code);
    if (archive_) return kOk;
    // After a failed open there is no archive to ask for its error, so the text is built from the
    // returned code alone.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return fail(code == ZIP_ER_OK ? ZIP_ER_OPEN : code, text);
}

int ArchiveWriter::addFile(const QString& filePath, const QString& entryName) {
    if (!archive_) return fail(ZIP_ER_INVAL, QStringLiteral("No archive is open"));
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file(archive_, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source) return failFromArchive();
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t existing = zip_name_locate(archive_, name.constData(), ZIP_FL_NOCASE);
    // Replacing by index keeps a single entry when the names differ only in letter case; adding
    // would be refused only for an exact match.
    const bool done = existing >= 0 ? zip_file_replace(archive_, static_cast<zip_uint64_t>(existing), source,
                                                       ZIP_FL_ENC_UTF_8) == 0
                                    : zip_file_add(archive_, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
    if (done) return kOk;
    // The archive takes ownership of the source only when the add or replace succeeds; after a
    // failure it is still ours to free.
    zip_source_free(source);
    return failFromArchive();
}

qint64 ArchiveWriter::entryTime(const QString& entryName) const {
    if (!archive_) return -1;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entryName.toUtf8().constData(), ZIP_FL_NOCASE, &stat) != 0) return -1;
    // An entry without a recorded time gives 0, which keeps it apart from the -1 of a missing
    // entry.
    return (stat.valid & ZIP_STAT_MTIME) ? static_cast<qint64>(stat.mtime) : 0;
}

int ArchiveWriter::entryCount() const {
    return archive_ ? static_cast<int>(zip_get_num_entries(archive_, 0)) : 0;
}

int ArchiveWriter::close() {
    if (!archive_) return fail(ZIP_ER_INVAL, QStringLiteral("No archive is open"));
    if (zip_close(archive_) == 0) {
        archive_ = nullptr;
        return kOk;
    }
    // A failed zip_close leaves the archive open, so its error is read first and the handle
    // released after.
    const int code = failFromArchive();
    discard();
    return code;
}

void ArchiveWriter::discard() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
}

namespace {

// "rapport.txt" -> "rapport (2).txt"; a name without an extension takes the number at its end.
QString NumberedName(const QString& name, int number) {
    const auto dot = name.lastIndexOf(u'.');
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // The last dot counts: "a.tar.gz" becomes "a.tar (2).gz". A dot in first place is no
    // extension, so ".profil" becomes ".profil (2)".
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

QString StoredName(const QFileInfo& file, bool junkPaths) {
    if (junkPaths) return file.fileName();
    QString path = file.absoluteFilePath();
    // Entry names in a zip are relative: "/home/a.txt" is stored as "home/a.txt".
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}

// The files a listed path stands for: itself, or with recursion every file below a folder, in name
// order so that the archive's order is the same on every machine.
QStringList FilesOf(const QString& path, bool recurse) {
    const QFileInfo info(path);
    if (info.isFile()) return {path};
    // A missing path, or a folder without recursion, gives an empty list, which run() reports as a
    // name not matched.
    if (!recurse || !info.isDir()) return {};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Holds references to the options and the callback, so it must not outlive the call to Archive()
// that creates it.
class Builder {
public:
    Builder(const Options& options, const MessageFn& message) : options_(options), message_(message) {}

    int run(const QString& archivePath, const QStringList& paths) {
        int code = writer_.open(archivePath, !options_.update);
        if (code != kOk) return failed(code);
        for (const QString& path : paths) {
            const QStringList files = FilesOf(path, options_.recurse);
            if (files.isEmpty()) tell(QStringLiteral("  zip warning: name not matched: ") + path);
            for (const QString& file : files)
                if ((code = add(file)) != kOk) return failed(code);
        }
        // An update that adds nothing still succeeds when the archive already has entries; only an
        // empty result counts as nothing to do.
        if (added_ == 0 && writer_.entryCount() == 0) {
            writer_.discard();
            tell(QStringLiteral("zip error: Nothing to do!"));
            return kNothingToDo;
        }
        code = writer_.close();
        return code == kOk ? kOk : failed(code);
    }

private:
    void tell(const QString& text) {
        // The callback may be empty, and calling an empty std::function would throw.
        if (message_) message_(text + u'\n');
    }

    int failed(int code) {
        tell(QStringLiteral("zip error: ") + writer_.errorText());
        writer_.discard();
        return code;
    }

    // A name that this build already used is numbered; with update, a name already in the archive is
    // the same entry, replaced only by a newer file.
    int add(const QString& file) {
        const QFileInfo info(file);
        QString name = StoredName(info, options_.junkPaths);
        // Each try starts again from the plain name, so a third "a.txt" becomes "a (3).txt" and
        // not "a (2) (3).txt". The set holds lower-case names, which makes "A.txt" and "a.txt"
        // collide.
        for (int n = 2; used_.contains(name.toLower()); ++n)
            name = NumberedName(StoredName(info, options_.junkPaths), n);
        used_.insert(name.toLower());
        const qint64 stored = options_.update ? writer_.entryTime(name) : -1;
        // A file of the same second as the entry is not newer and is skipped without a message or
        // an error; it does not count in added_.
        if (stored >= 0 && info.lastModified().toSecsSinceEpoch() <= stored) return kOk;
        const int code = writer_.addFile(file, name);
        if (code != kOk) return code;
        ++added_;
        tell((stored >= 0 ? QStringLiteral("updating: ") : QStringLiteral("  adding: ")) + name);
        return kOk;
    }

    const Options& options_;
    const MessageFn& message_;
    ArchiveWriter writer_;
    QSet<QString> used_;
    int added_ = 0;
};

} // namespace

int Archive(const QString& archivePath, const QStringList& files, const Options& options,
            const MessageFn& message) {
    return Builder(options, message).run(archivePath, files);
}

} // namespace zipwriter
