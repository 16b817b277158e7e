#pragma once
// INI files parsed once and kept while they stay the same file (device, inode, size and modification
// time to the nanosecond): a settings load reads hundreds of keys of a few files, each read used to
// read and decode the whole file again. Every write of the program through the INI functions (its own
// thread's and the writer thread's) forgets the file. Safe from any thread.

#include "platform/profile/profile_text.h"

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

// Parses made since the start, for tests and benchmarks.
int64_t AnalysesIni();

constexpr qsizetype LongueurLigneSuspecteIni = 65536;
