#pragma once
// INI files parsed once and kept while they stay the same file (device, inode, size and modification
// time to the nanosecond): a settings load reads hundreds of keys of a few files, each read used to
// read and decode the whole file again. Every write of the program through the INI functions (its own
// thread's and the writer thread's) forgets the file. Safe from any thread.

#include "platform/profile/profile_text.h"

#include <QByteArray>
#include <QString>
#include <memory>

enum class EtatIni {
    Absent,    // no such file
    Illisible, // the file exists and cannot be opened
    Refuse,    // larger than TailleMaxIni: read as defaults (a log line says so once)
    Lu,
};

struct LectureFichierIni {
    EtatIni etat = EtatIni::Absent;
    std::shared_ptr<const profile::ValueIndex> valeurs; // when Lu
};

// The values of the file, parsed now or kept from an earlier read of the same file. A damaged file
// (NUL bytes, a line of more than LongueurLigneSuspecteIni characters, too large) gets one log line
// each time it is parsed anew.
LectureFichierIni LitFichierIni(const QString& natif);

// The file was written: its next read parses it again.
void OublieFichierIni(const QString& natif);

// The last copy of a settings file of the program that read whole, kept under the same name in the
// sub-folder "Copies" of its folder. A settings file that reads damaged (a last line without its end or
// with a CR without its LF, a line that is neither a section, a key nor a comment, sections or keys of
// its copy missing) is named in the log, kept aside as it was and mended in place from that copy, each
// key taken from the copy with a log line.
QString CopieEntiereIni(const QString& natif);

// After a whole read or a write of a settings file: its bytes, when they read whole and hold every
// section and key of its last whole copy, become that copy (known at once, written on the settings'
// writer thread behind the caller). Nothing for another file. A file that lacks
// what its copy holds, with no save of the program's between, was cut: it reads as damaged, is mended
// from the copy and never becomes it.
void GardeCopieIni(const QString& natif, const QByteArray& octets);

// The same for a file known to be one of the program's settings files (the writer thread's call, which
// does not place path texts).
void GardeCopieSettingsIni(const QString& natif, const QByteArray& octets);

// One of the program's own settings files (the family in the settings folder). Main thread.
bool EstFichierSettingsIni(const QString& natif);

// The program took sections or keys out of a settings file itself (the window positions moved to their
// own file): its bytes, when they read whole, become its last whole copy.
void RemplaceCopieIni(const QString& natif, const QByteArray& octets);

// Parses made since the start, for tests and benchmarks.
int64_t AnalysesIni();

constexpr qsizetype LongueurLigneSuspecteIni = 65536;
