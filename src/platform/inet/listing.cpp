/*
 * Turns the text of an FTP directory listing into find-data entries, and matches names against
 * wildcard patterns. ParseMlsd reads the machine-readable form; ParseList tries each line as a
 * Unix listing and then as a DOS one, and drops what fits neither. All of them build their result
 * through Entry, with times as UTC seconds and INT64_MIN standing for an unknown time. Names stay
 * raw bytes throughout, so decoding them is left to the caller.
 */
#include "platform/inet/listing.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace inet {

namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

// Accepts both CR LF and bare LF line ends and drops empty lines, so the parsers see at least one
// character per line.
QList<QByteArray> Lines(const QByteArray& listing) {
    QList<QByteArray> lines;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

WIN32_FIND_DATAA Entry(bool directory, uint64_t size, int64_t modifiedUtcSeconds, const QByteArray& name) {
    WIN32_FIND_DATAA d;
    d.dwFileAttributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SetSize(d, directory ? 0 : size);
    // An unknown time becomes an all-zero FILETIME; INT64_MIN must not reach the conversion, where
    // it would give a meaningless date.
    const FILETIME t = modifiedUtcSeconds == INT64_MIN ? FILETIME{} : FileTimeFromUnix(modifiedUtcSeconds);
    d.ftCreationTime = t;
    d.ftLastAccessTime = t;
    d.ftLastWriteTime = t;
    d.cFileName = name;
    return d;
}

// "YYYYMMDDHHMMSS[.sss]" in UTC; INT64_MIN when it is not that.
// Read digit by digit: a folder of tens of thousands of entries has as many times, and a parse by
// format costs tens of microseconds each.
int64_t MlsdTime(const QByteArray& value) {
    // Only the first 14 characters are read; a fraction after them is ignored.
    if (value.size() < 14) return INT64_MIN;
    const auto nombre = [&value](int debut, int chiffres) {
        int n = 0;
        for (int i = debut; i < debut + chiffres; ++i) {
            const char c = value[i];
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    const QDate date(nombre(0, 4), nombre(4, 2), nombre(6, 2));
    const QTime heure(nombre(8, 2), nombre(10, 2), nombre(12, 2));
    // The year needs its own test: a failed read gives -1, which QDate takes as a valid year
    // before the common era. A -1 in another field already makes the date or the time invalid.
    if (nombre(0, 4) < 0 || !date.isValid() || !heure.isValid()) return INT64_MIN;
    constexpr int64_t JourUnix = 2440588; // the Julian day of 1970-01-01
    // For 19700102000000 the day difference is 1 and the time of day 0, which gives 86400.
    return (date.toJulianDay() - JourUnix) * 86400 + heure.msecsSinceStartOfDay() / 1000;
}

bool IsDotName(const QByteArray& name) {
    return name == "." || name == "..";
}

int Month(const QString& name) {
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // An unknown name has index -1 and so gives 0, which UnixLine takes as a line of another
    // format; "Mar" has index 2 and gives 3.
    return static_cast<int>(months.indexOf(name.toLower())) + 1;
}

std::optional<WIN32_FIND_DATAA> UnixLine(const QString& line, int64_t nowUtcSeconds) {
    static const QRegularExpression unix(QStringLiteral(
        R"(^([-dlbcps])\S{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    const auto m = unix.match(line);
    if (!m.hasMatch()) return std::nullopt;
    const int month = Month(m.captured(3));
    if (month == 0) return std::nullopt;
    const int day = m.captured(4).toInt();
    const QString when = m.captured(5);
    const QDate today = QDateTime::fromSecsSinceEpoch(nowUtcSeconds, QTimeZone::utc()).date();
    QDateTime t;
    if (when.contains(u':')) {
        // The format wants two hour digits, so "9:05" is padded to "09:05" first.
        const QTime time = QTime::fromString(when.rightJustified(5, u'0'), QStringLiteral("HH:mm"));
        t = QDateTime(QDate(today.year(), month, day), time, QTimeZone::utc());
        // A line with a clock time carries no year, so the current one is tried first. On 10
        // January 2024, "Dec 31 23:59" would lie months ahead and becomes 2023. The day of slack
        // keeps a file stamped slightly ahead, as by a server in another time zone, from falling
        // back a year.
        if (t.toSecsSinceEpoch() > nowUtcSeconds + 86400) t = t.addYears(-1);
    } else {
        t = QDateTime(QDate(when.toInt(), month, day), QTime(0, 0), QTimeZone::utc());
    }
    QByteArray name = m.captured(6).toLatin1();
    const bool link = m.captured(1) == u"l";
    if (link) {
        // A link is listed as "name -> target", and only the name is kept. The link itself is
        // entered as a file, since its type letter is not "d".
        const qsizetype arrow = name.indexOf(" -> ");
        if (arrow > 0) name.truncate(arrow);
    }
    return Entry(m.captured(1) == u"d", m.captured(2).toULongLong(),
                 t.isValid() ? t.toSecsSinceEpoch() : INT64_MIN, name);
}

std::optional<WIN32_FIND_DATAA> DosLine(const QString& line) {
    static const QRegularExpression dos(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const auto m = dos.match(line);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
    if (m.captured(3).size() == 2) year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toLower();
    // On the 12-hour clock 12 PM stays 12 and 12 AM becomes 0; without a suffix the hour is taken
    // as it stands.
    if (half == u"pm" && hour < 12) hour += 12;
    if (half == u"am" && hour == 12) hour = 0;
    const QDateTime t(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                      QTime(hour, m.captured(5).toInt()), QTimeZone::utc());
    const bool directory = m.captured(7) == u"<DIR>";
    return Entry(directory, directory ? 0 : m.captured(7).toULongLong(),
                 t.isValid() ? t.toSecsSinceEpoch() : INT64_MIN, m.captured(8).toLatin1());
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

bool Match(const char* n, const char* ne, const char* p, const char* pe) {
    // Iterative wildcard match with one back-track point: the last "*" met.
    const char* star = nullptr;
    // Where the name is taken up again after a mismatch, which is also the end of what the last
    // "*" has swallowed so far.
    const char* resume = nullptr;
    while (n != ne) {
        if (p != pe && *p == '*') {
            star = p++;
            resume = n;
        } else if (p != pe && (*p == '?' || AsciiLower(*p) == AsciiLower(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // The last "*" swallows one more character and the rest of the pattern starts over.
            // With "*ab" on "aab", the first "a" matches but "b" fails on the second; the star
            // then takes one "a" and "ab" matches the remainder. Earlier stars need no second try,
            // since the last one can absorb whatever they could.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p != pe && *p == '*')
        ++p;
    return p == pe;
}

} // namespace

FILETIME FileTimeFromUnix(int64_t seconds) {
    // FILETIME counts units of 100 ns from 1601, ten million to the second. Unix time 0 gives
    // 116444736000000000, which is then split into its low and high 32 bits.
    const uint64_t ticks = static_cast<uint64_t>(seconds + kSecondsFrom1601To1970) * 10000000ULL;
    return FILETIME{static_cast<uint32_t>(ticks & 0xFFFFFFFFu), static_cast<uint32_t>(ticks >> 32)};
}

void SetSize(WIN32_FIND_DATAA& data, uint64_t size) {
    data.nFileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
}

QList<WIN32_FIND_DATAA> ParseMlsd(const QByteArray& listing) {
    QList<WIN32_FIND_DATAA> entries;
    for (const QByteArray& line : Lines(listing)) {
        const qsizetype space = line.indexOf(' ');
        // Facts are "name=value;" pairs: a line without them is no entry.
        if (space < 0 || (space > 0 && !line.left(space).contains('='))) continue;
        // The name starts after the first space, so spaces within it are kept. A line that begins
        // with a space has no facts and is entered as a file of size 0 with no time.
        const QByteArray name = line.mid(space + 1);
        if (name.isEmpty() || IsDotName(name)) continue;
        QByteArray type;
        uint64_t size = 0;
        int64_t modified = INT64_MIN;
        for (const QByteArray& fact : line.left(space).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq <= 0) continue;
            const QByteArray key = fact.left(eq).toLower();
            const QByteArray value = fact.mid(eq + 1);
            if (key == "type")
                type = value.toLower();
            else if (key == "size")
                size = value.toULongLong();
            else if (key == "modify")
                modified = MlsdTime(value);
        }
        // These stand for the listed folder itself and its parent, and may carry a real name that
        // the dot test above does not catch.
        if (type == "cdir" || type == "pdir") continue;
        entries.append(Entry(type == "dir", size, modified, name));
    }
    return entries;
}

QList<WIN32_FIND_DATAA> ParseList(const QByteArray& listing, int64_t nowUtcSeconds) {
    QList<WIN32_FIND_DATAA> entries;
    for (const QByteArray& line : Lines(listing)) {
        // Latin-1 keeps every byte of the name as one character, whatever the server's encoding.
        const QString text = QString::fromLatin1(line);
        std::optional<WIN32_FIND_DATAA> e = UnixLine(text, nowUtcSeconds);
        // The order matters only for lines the Unix form rejects; a heading such as "total 12"
        // fits neither and is skipped.
        if (!e) e = DosLine(text);
        if (e && !IsDotName(e->cFileName)) entries.append(*e);
    }
    return entries;
}

bool MatchesPattern(const QByteArray& name, const QByteArray& pattern) {
    if (pattern.isEmpty()) return true;
    if (Match(name.constData(), name.constData() + name.size(), pattern.constData(),
              pattern.constData() + pattern.size()))
        return true;
    // As on Windows, a closing ".*" also accepts a name without a dot. "*.*" fails on "README"
    // above, but without its last two characters it is "*", which matches. "a.b" does not get this
    // second try.
    return pattern.endsWith(".*") && !name.contains('.') &&
           Match(name.constData(), name.constData() + name.size(), pattern.constData(),
                 pattern.constData() + pattern.size() - 2);
}

} // namespace inet
