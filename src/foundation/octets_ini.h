#pragma once
// The bytes of an INI file as lines of text. A file's encoding is decided once, from its byte-order
// mark (UTF-8, UTF-16 little or big endian), else it is the station's code page, as the family's files
// are: bytes are never guessed at, so a code-page value that happens to be valid UTF-8 reads as written.
// An edit keeps the file's mark, its encoding and its line ends, and every byte of the lines it does
// not change.

#include "platform/profile/write_behind.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// The largest INI file read or rewritten: the program's files hold a few kilobytes; a bigger one is
// damaged, and reading it would stall the caller.
constexpr qsizetype TailleMaxIni = 4 * 1024 * 1024;

enum class CodageIni { Cp1252, Utf8, Utf16LE, Utf16BE };

// One line as it stands in the file: its bytes and the bytes of its end (CR LF, LF, CR, or none on a
// last line without one).
struct LigneBrute {
    QByteArray octets;
    QByteArray fin;
    bool refaite = false; // written anew by an edit: encoded from its text
};

struct TexteIni {
    CodageIni codage = CodageIni::Cp1252;
    QByteArray marque;                           // the byte-order mark, kept as found
    QString finUsuelle = QStringLiteral("\r\n"); // the file's first line end, for the lines an edit adds
    QList<LigneBrute> brutes;                    // the file's lines, as bytes
    QStringList lignes;                          // the same lines, as text
    bool nul = false;                            // a NUL character in the text: a damaged file
    qsizetype plusLongue = 0;                    // characters of the longest line
};

// The lines of a file's bytes.
TexteIni DecoupeIni(const QByteArray& octets);

// The file's bytes with the keys written, in their order, by the INI text rules; a file larger than
// TailleMaxIni comes back as it is (its writers refuse it first).
QByteArray EditeIni(const QByteArray& actuel, const QList<profile::PendingKey>& cles);

// What makes a settings file's text not whole, or nothing: its last line without its end (the file was
// cut short), a last line ending with a CR without the LF its file's lines end with (cut between the
// two), or a line that is neither a section, a key, a comment nor blank (what a cut leaves). A
// blank or comment last line without its end holds nothing a cut could have lost.
std::optional<QString> DommageIni(const TexteIni& t);

// What a file lacks of its last whole copy: "[section]" for each section, "[section] key" for each key
// (names without regard to case), in the copy's order.
QStringList ManquesSelonCopie(const TexteIni& t, const TexteIni& copie);

// A file whose lines read whole but that lacks sections or keys its last whole copy holds (a cut at a
// line's end, which leaves a file that looks whole): what it lacks, or nothing (nothing either without
// a copy). The program only ever adds keys to its settings files, or says so to their copy.
std::optional<QString> DommageIniSelonCopie(const TexteIni& t, const QByteArray& copie);

// The text of a damaged file mended from its last whole copy: the lines that are neither section, key
// nor comment left out, its last line ended, and each key of the copy that the text lacks written as an
// edit would (the key of a last line cut short takes the copy's value). `reprises` gets "[section] key"
// of each key taken.
QByteArray RepareIni(const QByteArray& abime, const QByteArray& copie, QStringList& reprises);
