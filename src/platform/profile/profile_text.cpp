/*
 * Reads and edits INI text held as a list of lines, without touching any file itself. SplitLines
 * and JoinLines convert between text and lines; lookups first locate a section line, then scan up
 * to the next one. Edits change the caller's list in place and report each touched line through
 * the callback, in the order the changes happen. ValueIndex instead walks the lines once and
 * answers later lookups from hashes, so edits made after its construction don't show in it.
 */
#include "platform/profile/profile_text.h"

namespace profile {

std::optional<QString> SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    // The last "]" closes the name, so "[a]b] x" gives "a]b" and the text after it is ignored.
    // "[]" yields an empty name, which still counts as a section.
    const auto end = t.lastIndexOf(u']');
    if (end < 0) return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

namespace {

// The key of an entry line, blanks removed, or nothing for a line without "=".
std::optional<QString> KeyOf(const QString& line) {
    const auto equal = line.indexOf(u'=');
    // A section line may hold "=" in its name: "[a=b]" starts a section and must not be taken for
    // an entry.
    if (equal < 0 || SectionName(line)) return std::nullopt;
    return line.left(equal).trimmed();
}

bool SameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString Unquoted(QString value) {
    value = value.trimmed();
    // The size check keeps a lone quote from matching itself as both ends. Blanks inside the
    // quotes survive.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Index of the first line of the named section, or -1.
qsizetype SectionLine(const QStringList& lines, const QString& section) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (auto name = SectionName(lines[i]); name && SameName(*name, section)) return i;
    return -1;
}

// Index of the next section line after from, or the number of lines.
qsizetype SectionEnd(const QStringList& lines, qsizetype from) {
    qsizetype i = from + 1;
    while (i < lines.size() && !SectionName(lines[i]))
        ++i;
    return i;
}

} // namespace

QStringList SplitLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Text ending in a line feed splits into one extra empty piece; only that one goes, so "a\n\n"
    // still gives "a" and an empty line. Empty text gives no lines.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

QString JoinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

std::optional<QString> FindValue(const QStringList& lines, const QString& section, const QString& key) {
    const qsizetype start = SectionLine(lines, section);
    if (start < 0) return std::nullopt;
    const qsizetype end = SectionEnd(lines, start);
    // The value starts after the first "=", so "k=a=b" yields "a=b".
    for (qsizetype i = start + 1; i < end; ++i)
        if (auto k = KeyOf(lines[i]); k && SameName(*k, key))
            return Unquoted(lines[i].mid(lines[i].indexOf(u'=') + 1));
    return std::nullopt;
}

bool HasSection(const QStringList& lines, const QString& section) {
    return SectionLine(lines, section) >= 0;
}

void AddSection(QStringList& lines, const QString& section, const LineChanged& changed) {
    if (!HasSection(lines, section)) AppendSection(lines, section, changed);
}

void AppendSection(QStringList& lines, const QString& section, const LineChanged& changed) {
    const auto append = [&](const QString& line) {
        lines.append(line);
        // Called after the append, so the index is that of the line just added; a separating blank
        // line is reported on its own first.
        if (changed) changed(lines.size() - 1, true);
    };
    // A blank line keeps sections apart for the reader of the file.
    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) append(QString());
    append(u'[' + section.trimmed() + u']');
}

void SetValue(QStringList& lines, const QString& section, const QString& key, const QString& value,
              const LineChanged& changed) {
    // Guarantees that the SectionLine call below finds a section, so start isn't -1.
    AddSection(lines, section, changed);
    const qsizetype start = SectionLine(lines, section);
    const qsizetype end = SectionEnd(lines, start);
    // Starting at the section line puts the first key of an empty section right below it. With the
    // section at 4, an entry at 5 and a blank at 6, the new line goes in at 6 and the blank moves
    // to 7.
    qsizetype last = start;
    for (qsizetype i = start + 1; i < end; ++i) {
        if (auto k = KeyOf(lines[i]); k && SameName(*k, key)) {
            // Blanks around the key are dropped: "Width = 5" set to 7 becomes "Width=7".
            lines[i] = *k + u'=' + value;
            if (changed) changed(i, false);
            return;
        }
        if (!lines[i].trimmed().isEmpty()) last = i;
    }
    lines.insert(last + 1, key.trimmed() + u'=' + value);
    if (changed) changed(last + 1, true);
}

namespace {

// Building and lookup must both normalise names through this function, or the hash keys would not
// meet.
QString IndexName(const QString& name) {
    return name.trimmed().toCaseFolded();
}

} // namespace

ValueIndex::ValueIndex(const QStringList& lines) {
    std::optional<QString> current; // none before any section and in a later twin
    for (const QString& line : lines) {
        if (const auto name = SectionName(line)) {
            const QString n = IndexName(*name);
            // A repeated section clears current, so its entries are skipped just as FindValue
            // would not reach them.
            current = sections_.contains(n) ? std::nullopt : std::optional<QString>(n);
            if (current) sections_.insert(n, {});
            continue;
        }
        const auto equal = line.indexOf(u'=');
        if (!current || equal < 0) continue;
        QHash<QString, QString>& keys = sections_[*current];
        const QString k = IndexName(line.left(equal));
        if (!keys.contains(k)) keys.insert(k, Unquoted(line.mid(equal + 1)));
    }
}

std::optional<QString> ValueIndex::Find(const QString& section, const QString& key) const {
    const auto s = sections_.constFind(IndexName(section));
    if (s == sections_.constEnd()) return std::nullopt;
    const auto v = s->constFind(IndexName(key));
    if (v == s->constEnd()) return std::nullopt;
    return *v;
}

} // namespace profile
