#pragma once
// The daily log file: the buffered log lines are appended to "<DossierLog>YYYYMMDD.Log". The first write
// of a run and of each day opens with a header block and clears out log files older than 45 days; at
// most once an hour a file past 10 MB is moved aside under a name that adds the time of day.
//
// No line is lost to a file that cannot be written: the buffer keeps its lines (the oldest dropped past
// LignesMaxEnAttente, one line counting them), the failure is reported once, and the file is tried again
// at most once a minute; a full disk as soon as it has room again. What the program's last write could
// not put in the file goes to its standard error.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// Lines the buffer keeps while the file cannot be written.
constexpr int LignesMaxEnAttente = 20000;
// Time between two tries at a file that could not be opened.
constexpr int64_t DelaiNouvelEssaiLogMs = 60000;
// How long a line may wait in the buffer before the main timer's tick writes it, whatever the buffer's
// limit: one tick (100 ms) short of a second, so that a process killed outright loses at most the last
// second of its log.
constexpr int64_t AttenteMaxLogMs = 900;

// What the writer keeps for the whole run.
struct EtatLogFichier {
    std::optional<QDateTime> dernierControleTaille;
    QString jourDernierEntete;    // in FormatDate
    QString jourDernierNettoyage; // in FormatDate
    bool conseil45Donne = false;
    bool conseil48Donne = false;
    // The tick count of the last failed write, while the file cannot be written.
    std::optional<int64_t> tickDernierEchec;
    bool echecSignale = false;
    int32_t numeroDernierEchec = 0; // the error of that write
    // Lines dropped from the buffer while the file could not be written (the first line counts them).
    int64_t lignesAbandonnees = 0;
    bool ecritureEnCours = false;
    // The tick count at which the oldest line still in the buffer was logged, while there is one.
    std::optional<int64_t> tickPremiereEnAttente;
};
inline EtatLogFichier EtatErreurLog;

// Writes the buffer to today's file, after what the writer thread still holds. A blank date name is set to
// today's date, YYYYMMDD. A call made while a write is going on (from a line that the write itself logs)
// returns at once: its lines go with the next write.
void TraceLogForce(QString& nomDate);

// The program's last write of its log, tried whatever the wait after a failure; the lines it could not
// write go to the standard error, after a line that says why, rather than be lost.
void TraceLogFinal(QString& nomDate);

// The main timer's part of the log: writes the buffer once its oldest line has waited AttenteMaxLogMs,
// unless a cart's start holds the writes. Lines logged in between go in the same write. The lines are
// appended by the platform's writer thread, so that the tick never waits for the disk; what that thread
// could not write comes back in front of the buffer at the next write, as a failed write of its own.
// The summaries of the flooding senders whose second is over are logged first (lignes_expediteur.h).
void TraceLogEnAttente();

// True once today's file took a write this run and no write failed since: a line logged now reaches a
// file. Before the log folder is known, or while it cannot be written (a site with nothing laid out),
// it is not open.
bool LogOuvert();
// A line the end of the run must not lose: also written to standard error, where a terminal or a
// service manager keeps it, while the log is not open.
void AussiSurErreurStandard(const QString& texte);
// A line of the end of the run for the engineer, whatever the log: "ZQ3_Rotalier: " and the text, on
// the standard error.
void DitSurErreurStandard(const QString& texte);

// Waits until the writer thread has appended every block handed to it (tests; TraceLogForce waits
// itself).
void AttendEcrituresLog();

// A date written YYYYMMDD; an unreadable date gives today's.
QString DateAAAAMMJJ(const QDateTime& date);

// The name a log file of the given date name takes when it is moved aside at the given moment:
// "20161226_14H05M09S.Log".
QString NomLogTourne(const QString& nomDate, const QDateTime& moment);

// True for the names of daily log files, plain or moved aside, and no other.
bool EstNomFichierLog(const QString& nom);
