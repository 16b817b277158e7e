#pragma once
// Reading and writing one key of an INI file at a time, by the rules of the Windows profile files that
// the station's other programs read and write too (platform/profile). A file is parsed once and kept
// while it stays the same (cache_ini.h); each write rewrites the whole file under its lock. Files are
// in the 8-bit code page unless a byte-order mark says UTF-8 or UTF-16, their lines end with CR LF; a
// write keeps the file's encoding and line ends and changes only the lines of the keys written
// (octets_ini.h). A file larger than 4 MiB is damaged: read as defaults, never rewritten.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The longest value a read gives: the family's programs read into 255 characters, so a longer value is
// cut to its first 254 (and a log line says so).
constexpr int LongueurMaxValeurIni = 254;

// The value of the key, or the default when the file, the section or the key is missing. A path with
// a wildcard ("*", "?", the double quote, "|") is never opened. A file that cannot be read gives an
// empty text and an error report.
QString LectureIni(const QString& fichier, const QString& section, const QString& cle, const QString& defaut);

// Writes "cle=valeur" into the section; true when written. A failed write is tried again after making
// the file's folder, then again after clearing its read-only attribute. A blank section or key, a path
// with a wildcard, a line break or NUL in the section, key or value, a key holding "=" or starting with
// "[", or a section holding "]" is refused (false).
bool EcritureIni(const QString& fichier, const QString& section, const QString& cle, const QString& valeur);

// One key to write.
struct CleIni {
    QString section;
    QString cle;
    QString valeur;
};

// Writes many keys into one file with one read and one rewrite, in their order, each as EcritureIni
// would (a new section or key goes where a write of its own would have put it); the same retries.
// A key that EcritureIni would refuse is left out and makes the result false; false too when the file
// could not be written (then no key is written).
bool EcritureIniLot(const QString& fichier, const QList<CleIni>& cles);

// The files whose write failed (after its retries) since the last call, each once, in their order: a
// caller that saves many keys tells its user afterwards.
QStringList EcrituresIniEchouees();

// Clears attribute bits of a file. Only the read-only bit (1) exists here: it is the owner's missing
// write permission; the other bits leave the file as it is.
void File_RemoveFlag(const QString& fichier, uint32_t attributs);
