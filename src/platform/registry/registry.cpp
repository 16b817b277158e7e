/*
 * Answers the Windows registry calls from a text file: a key is a section named after its root and
 * path, a value is an entry whose text carries both type and data. Reads take their lines from
 * Lines, which reads the file at each call or keeps what it read. Writes become a list of
 * PendingKey handed to Edit, which drops the kept lines and has ApplyEdits run on the file's
 * current content, within the call or behind it. An open Key is only a section name and a flag, so
 * it holds no resource.
 */
#include "platform/registry/registry.h"

#include "platform/profile/locked_file.h"
#include "platform/profile/profile_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>

namespace registry {

namespace {

QString RootName(uint32_t root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKCR");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKCU");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKLM");
    case HKEY_USERS:
        return QStringLiteral("HKU");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKCC");
    // An unknown root gives an empty name, which SectionOf passes on and the calls turn into
    // ERROR_INVALID_HANDLE.
    default:
        return {};
    }
}

QString Hex2(int byte) {
    // Two digits even for small values, 10 giving 0A, because UnquotedBytes reads exactly two
    // after \x.
    return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QChar(u'0')).toUpper();
}

// A value name as the entry's key: quoted, with the characters that would end or split it escaped.
QString EntryName(const QString& name) {
    // The unnamed value is a bare @; a value really named @ is written with quotes, so the two
    // never meet.
    if (name.isEmpty()) return QStringLiteral("@");
    QString out = QStringLiteral("\"");
    for (QChar c : name) {
        // The name a=b becomes "a\x3Db". Reads and writes both build the key here, so an escaped
        // name is compared as it stands and never decoded.
        if (c == u'\\' || c == u'"')
            out += u'\\' + QString(c);
        else if (c == u'=' || c.unicode() < 0x20)
            out += QStringLiteral("\\x") + Hex2(c.unicode());
        else
            out += c;
    }
    return out + u'"';
}

QString QuotedBytes(const QByteArray& bytes) {
    QString out = QStringLiteral("\"");
    // Only printable ASCII comes out, so the bytes survive the file's UTF-8 whatever their code
    // page: byte E9 is written \xE9.
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (b == '\\' || b == '"')
            out += u'\\' + QString(QChar(u));
        else if (u < 0x20 || u > 0x7E)
            out += QStringLiteral("\\x") + Hex2(u);
        else
            out += QChar(u);
    }
    return out + u'"';
}

std::optional<QByteArray> UnquotedBytes(const QString& text) {
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"') return std::nullopt;
    QByteArray out;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            // A character typed into the file by hand stands for the byte of the same number;
            // above 0xFF there is no such byte and the whole entry is refused.
            if (c.unicode() > 0xFF) return std::nullopt;
            out.append(static_cast<char>(c.unicode()));
            continue;
        }
        // The bound leaves out the closing quote: in "a\" the backslash has nothing to escape, and
        // the text is refused below.
        if (i + 1 < text.size() - 1 && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
            out.append(static_cast<char>(text[++i].unicode()));
            continue;
        }
        bool ok = false;
        const int byte = text.mid(i + 2, 2).toInt(&ok, 16);
        // Both digits must stand before the closing quote. In "\x41", 6 characters long, i is 1
        // and i + 3 is 4, the last place allowed.
        if (!ok || text[i + 1] != u'x' || i + 3 >= text.size() - 1) return std::nullopt;
        out.append(static_cast<char>(byte));
        i += 3;
    }
    return out;
}

// The entry text of a value: its type and its data.
QString EntryData(uint32_t type, const QByteArray& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // One closing NUL is left out of the entry, and ParseEntry puts it back. Text set without
        // one therefore reads back a byte longer.
        const QByteArray text = data.endsWith('\0') ? data.chopped(1) : data;
        return (type == REG_SZ ? QStringLiteral("sz:") : QStringLiteral("expand_sz:")) + QuotedBytes(text);
    }
    // A REG_DWORD of another size falls through to the hex form, which keeps its bytes as they
    // are.
    if (type == REG_DWORD && data.size() == 4) {
        uint32_t n = 0;
        // The lowest byte is stored first, so the number is built from the last one down: 10 27 00
        // 00 gives 10000.
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(data[i]);
        return QStringLiteral("dword:") + QString::number(n);
    }
    QStringList bytes;
    for (char b : data)
        bytes << Hex2(static_cast<unsigned char>(b));
    return QStringLiteral("hex(%1):").arg(type) + bytes.join(u',');
}

struct Value {
    uint32_t type = REG_NONE;
    QByteArray data;
};

std::optional<Value> ParseEntry(const QString& entry) {
    // The first colon ends the type, so those in the text itself, as in sz:"C:\\x", stay in the
    // data.
    const auto colon = entry.indexOf(u':');
    if (colon < 0) return std::nullopt;
    const QString kind = entry.left(colon).trimmed().toLower();
    const QString rest = entry.mid(colon + 1).trimmed();
    if (kind == u"sz" || kind == u"expand_sz") {
        auto text = UnquotedBytes(rest);
        if (!text) return std::nullopt;
        // The stored text comes back with its closing NUL, an empty one as no data at all.
        return Value{kind == u"sz" ? REG_SZ : REG_EXPAND_SZ, text->isEmpty() ? QByteArray() : *text + '\0'};
    }
    if (kind == u"dword") {
        bool ok = false;
        const uint32_t n = rest.toUInt(&ok);
        if (!ok) return std::nullopt;
        QByteArray data(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return Value{REG_DWORD, data};
    }
    if (kind.startsWith(QStringLiteral("hex(")) && kind.endsWith(u')')) {
        bool ok = false;
        // For hex(3), 6 characters long, mid(4, 1) gives the 3. The type is decimal, as EntryData
        // writes it, while the bytes after the colon are hexadecimal.
        Value v{kind.mid(4, kind.size() - 5).toUInt(&ok), {}};
        if (!ok) return std::nullopt;
        // Empty parts are skipped so that an entry with nothing after its colon reads as a value
        // of no bytes.
        for (const QString& b : rest.split(u',', Qt::SkipEmptyParts)) {
            const int byte = b.trimmed().toInt(&ok, 16);
            if (!ok || byte > 0xFF) return std::nullopt;
            v.data.append(static_cast<char>(byte));
        }
        return v;
    }
    return std::nullopt;
}

// The file's lines, with the keys still waiting for the writer; nothing when it exists and cannot be
// read.
std::optional<QStringList> ReadLines(const QString& file) {
    if (const auto bytes = profile::ReadWithPending(file))
        return profile::SplitLines(QString::fromUtf8(*bytes));
    // A file not there yet is an empty registry, so that the first creation can go ahead; only one
    // that exists and cannot be read is an error.
    if (!QFileInfo::exists(file)) return QStringList();
    return std::nullopt;
}

QString FoldedName(const QString& section) {
    return section.trimmed().toCaseFolded();
}

// The names of the file's sections, for the creations to look up at once: a read made while the
// start's hundred creations wait applies them all, and would otherwise walk the file for each.
QSet<QString> SectionNames(const QStringList& lines) {
    QSet<QString> names;
    for (const QString& line : lines)
        if (const auto name = profile::SectionName(line)) names.insert(FoldedName(*name));
    return names;
}

// The registry's edits as the profile layer's keys: a section to create (no key), or an entry's text.
// The file AddSection and SetValue would leave, one edit after the other.
QByteArray ApplyEdits(const QByteArray& current, const QList<profile::PendingKey>& changes) {
    // Works from the content given at the time of writing, not from the lines the caller looked
    // at: a section added in between is found here and not appended again.
    QStringList lines = profile::SplitLines(QString::fromUtf8(current));
    QSet<QString> sections = SectionNames(lines);
    for (const profile::PendingKey& c : changes) {
        const QString name = FoldedName(c.section);
        if (!c.key.isEmpty())
            profile::SetValue(lines, c.section, c.key, c.value);
        else if (!sections.contains(name))
            profile::AppendSection(lines, c.section);
        // Noted for values as well as creations, so that a later creation of the same section in
        // this list adds no second one.
        sections.insert(name);
    }
    return profile::JoinLines(lines).toUtf8();
}

int32_t EditNow(const QString& file, const QList<profile::PendingKey>& changes) {
    // Edits left behind before this one go first: an older value must not land over this one.
    profile::WaitForWrites(file);
    const auto done = profile::RewriteFile(
        file, [&](const QByteArray& current, bool) { return ApplyEdits(current, changes); });
    return done == profile::Rewrite::Done ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// What the call itself can tell of a write behind: refused as a write in the call would be.
int32_t EditBehind(const QString& file, const QList<profile::PendingKey>& changes) {
    // These are checked now because the write itself comes after the return: ERROR_SUCCESS below
    // means the edits are queued, not that they are in the file.
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir() || profile::IsReadOnly(file))
        return ERROR_CANTWRITE;
    profile::WriteBehind(file, changes, ApplyEdits, nullptr, profile::Retries::None);
    return ERROR_SUCCESS;
}

// The section of a key: its root's name and its path without leading or trailing separators.
QString SectionOf(uint32_t root, const QString& subKey) {
    const QString rootName = RootName(root);
    if (rootName.isEmpty()) return {};
    QString path = subKey;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path.isEmpty() ? rootName : rootName + u'\\' + path;
}

} // namespace

Registry::Registry(QString file, Reads reads, Writes writes)
    : file_(std::move(file)), reads_(reads), writes_(writes) {}

std::optional<QStringList> Registry::Lines() const {
    if (reads_ == Reads::EachCall) return ReadLines(file_);
    // A failed read leaves kept_ empty, so the next call tries again. Lines once kept are served
    // until Edit drops them, whatever others write to the file meanwhile.
    if (!kept_) kept_ = ReadLines(file_);
    return kept_;
}

int32_t Registry::Edit(const QList<profile::PendingKey>& changes) const {
    // Dropped before the write and whatever its outcome, so the next read shows what the file and
    // its waiting edits really hold.
    kept_.reset();
    return writes_ == Writes::Behind ? EditBehind(file_, changes) : EditNow(file_, changes);
}

int32_t Registry::RegCreateKeyA(uint32_t root, const QString& subKey, Key* result) const {
    *result = Key{};
    const QString section = SectionOf(root, subKey);
    if (section.isEmpty()) return ERROR_INVALID_HANDLE;
    const auto lines = Lines();
    if (!lines) return ERROR_CANTREAD;
    // A key already there costs no write; otherwise the result is filled in only after the edit
    // has been accepted.
    if (!profile::HasSection(*lines, section))
        if (const int32_t code = Edit({profile::PendingKey{section, {}, {}}})) return code;
    *result = Key{section, true};
    return ERROR_SUCCESS;
}

int32_t Registry::RegCreateKeysA(uint32_t root, const QStringList& subKeys) const {
    QStringList sections;
    // Every name is resolved before anything is written, so one bad root refuses the whole list.
    for (const QString& subKey : subKeys) {
        const QString section = SectionOf(root, subKey);
        if (section.isEmpty()) return ERROR_INVALID_HANDLE;
        sections << section;
    }
    const auto lines = Lines();
    if (!lines) return ERROR_CANTREAD;
    if (std::all_of(sections.cbegin(), sections.cend(),
                    [&](const QString& s) { return profile::HasSection(*lines, s); }))
        return ERROR_SUCCESS;
    // Sections that exist already go in as well, since ApplyEdits passes over them; the whole list
    // makes a single edit of the file.
    QList<profile::PendingKey> creations;
    for (const QString& section : sections)
        creations.append(profile::PendingKey{section, {}, {}});
    return Edit(creations);
}

int32_t Registry::RegOpenKeyExA(uint32_t root, const QString& subKey, Key* result) const {
    *result = Key{};
    const QString section = SectionOf(root, subKey);
    if (section.isEmpty()) return ERROR_INVALID_HANDLE;
    const auto lines = Lines();
    if (!lines) return ERROR_CANTREAD;
    // The difference from RegCreateKeyA: a missing section is reported and nothing is written.
    if (!profile::HasSection(*lines, section)) return ERROR_FILE_NOT_FOUND;
    *result = Key{section, true};
    return ERROR_SUCCESS;
}

int32_t Registry::RegQueryValueExA(const Key& key, const QString& valueName, uint32_t* type, QByteArray* data,
                                   uint32_t* size) const {
    if (!key.open) return ERROR_INVALID_HANDLE;
    const auto lines = Lines();
    if (!lines) return ERROR_CANTREAD;
    const auto entry = profile::FindValue(*lines, key.section, EntryName(valueName));
    if (!entry) {
        if (size) *size = 0;
        return ERROR_FILE_NOT_FOUND;
    }
    const auto value = ParseEntry(*entry);
    if (!value) return ERROR_CANTREAD;
    // Set before the room is checked, so a caller told ERROR_MORE_DATA knows the type already.
    if (type) *type = value->type;
    const auto needed = static_cast<uint32_t>(value->data.size());
    if (data) {
        // For a value of 10 bytes and a size of 4, size becomes 10 and data is left untouched; the
        // caller can then come back with enough room. With a null data the call only tells the
        // size. With data but a null size the room counts as 0, and only an empty value fits.
        const uint32_t room = size ? *size : 0;
        if (room < needed) {
            if (size) *size = needed;
            return ERROR_MORE_DATA;
        }
        *data = value->data;
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

int32_t Registry::RegSetValueExA(const Key& key, const QString& valueName, uint32_t type,
                                 const QByteArray& data) const {
    if (!key.open) return ERROR_INVALID_HANDLE;
    // Type and data share one entry, so setting a value replaces both together. The file is not
    // read first to see whether the section is still there.
    return Edit({profile::PendingKey{key.section, EntryName(valueName), EntryData(type, data)}});
}

int32_t Registry::RegCloseKey(Key& key) const {
    if (!key.open) return ERROR_INVALID_HANDLE;
    // Clearing the flag makes a second close, or any use of this Key afterwards, return
    // ERROR_INVALID_HANDLE; copies made before stay open.
    key = Key{};
    return ERROR_SUCCESS;
}

} // namespace registry
