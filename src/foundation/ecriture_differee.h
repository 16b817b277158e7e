#pragma once
// Keys of the program's settings written without waiting for the disk, for keys written on the
// operator's path (the bank index at each switch). The platform's writer thread puts them in the file
// (platform/profile/write_behind.h); LectureIni and EcritureIni (fichiers_ini.h) see them at once.

#include <QString>

// Checks the key as EcritureIni checks it (false when refused), then leaves it to the writer thread,
// coalesced with the keys waiting for that file. A write the thread could not make is logged at the
// next call or at AttendEcrituresIni.
bool EcritureIniDifferee(const QString& fichier, const QString& section, const QString& cle,
                         const QString& valeur);

// Waits until every key written behind is on disk (the program's end).
void AttendEcrituresIni();
