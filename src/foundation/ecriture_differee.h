#pragma once
// Keys of the program's settings written without waiting for the disk, for keys written on the
// operator's path (the bank index at each switch). The platform's writer thread puts them in the file
// (platform/profile/write_behind.h); LectureIni and EcritureIni (fichiers_ini.h) see them at once.

#include <QString>
#include <cstdint>

// Checks the key as EcritureIni checks it (false when refused), then leaves it to the writer thread,
// coalesced with the keys waiting for that file. A write the thread could not make is logged at the
// next call or at AttendEcrituresIni.
bool EcritureIniDifferee(const QString& fichier, const QString& section, const QString& cle,
                         const QString& valeur);

// From now until the next wait for the writes (AttendEcrituresIni, or a save that waits for its file),
// the keys written behind gather: the program's end writes each file once, and all its files together,
// so that a slow disk's syncs are waited for once, side by side, rather than file after file.
void RassembleEcrituresIni();

// Waits until every key written behind is on disk (the program's end).
void AttendEcrituresIni();

// What the writer thread could not write since the last call (the settings' files, the registry's), in
// the log and the incidents; those files are among the ones the end says it could not save.
void JournaliseEchecsDifferes();

// The writes of one file that an operator's save answers for (the settings window's "Enregistrer"):
// made before the save's first key of the file, Attend() after its last waits until every key given
// for the file meanwhile is on the disk or has failed. It yields to the event loop while it waits (the
// wall's clock goes on ticking; no turn of the loop waits on the disk) and answers the writes' own
// outcome, that of this file alone, so that what the operator is told is what the disk holds. Keys
// the program writes on its own stay written behind, unwaited.
class EcrituresAttendues {
public:
    explicit EcrituresAttendues(const QString& fichier);
    // The same for a file named by its native path (the registry's).
    static EcrituresAttendues DuNatif(const QString& natif);
    // True when each key written behind since the start reached the disk (none at all is true); a
    // failure is in the log with its reason.
    bool Attend();

private:
    EcrituresAttendues() = default;
    QString natif_;
    uint64_t debut_ = 0;
};
