#pragma once
// Remote listings: the lines of MLSD (RFC 3659 facts) or, from a server without it, of LIST (Unix or DOS
// style) turned into find records, and the Windows wildcard rules that pick the names asked for.

#include "platform/inet/wininet.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace inet {

// The entries of an MLSD listing, "." and ".." (cdir, pdir) left out; lines that carry no name are
// skipped. Times are the "modify" fact (UTC), 0 when missing.
QList<WIN32_FIND_DATAA> ParseMlsd(const QByteArray& listing);

// The entries of a LIST listing. A Unix line without a year is given the year that puts it at most a
// day after now (seconds since 1970, UTC); lines of no known form are skipped.
QList<WIN32_FIND_DATAA> ParseList(const QByteArray& listing, int64_t nowUtcSeconds);

// "*" any run of characters, "?" any one character, letters without regard to ASCII case; a pattern
// ending with ".*" also takes a name without a dot, so "*.*" takes every name. An empty pattern takes
// every name.
bool MatchesPattern(const QByteArray& name, const QByteArray& pattern);

// The file time of seconds since 1970 (UTC), and the 64-bit size into the record's two words.
FILETIME FileTimeFromUnix(int64_t seconds);
void SetSize(WIN32_FIND_DATAA& data, uint64_t size);

} // namespace inet
