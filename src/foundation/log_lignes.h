#pragma once
// Log lines: every subsystem reports what it does through TraceLog. Lines are kept in the log buffer
// until the daily log file writer takes them; they can also go to the operator's incident list.

#include "foundation/liste_textes.h"

#include <QString>
#include <cstdint>
#include <functional>

// Lines are buffered only while this is true (from the end of the settings load to its unload).
inline bool LogActif = false;
// The log folder, a path text ending with "\"; nothing is flushed while it is empty.
inline QString DossierLog;
// While true no flush starts (a cart being started on the sound card).
inline bool LogSuspendu = false;
// Set whenever a line reaches the incident list; the main window blinks its incidents tab.
inline bool NouvelIncident = false;
// The two entry-trace flags: trace procedure entries to the log, to the monitoring window.
inline bool TraceProcLog = false;
inline bool TraceProcEcran = false;

// The buffer of lines not yet written, the incident list and the monitoring list.
ListeTextes& ListeLog();
ListeTextes& ListeIncidents();
ListeTextes& ListeDebug();

// Where the buffer limit is read from (the settings' "lines in the buffer" box): a text read as a
// leading number each time; no number counts as 0. The settings store installs its reader.
void DefinitSourceLimiteLog(std::function<QString()> source);
// Whether a reader is installed (the start-up census reads it).
bool SourceLimiteLogDefinie();
QString TexteLimiteLog();

// Time stamp of a log line: "HH:MM:SS:mmm" on the 24-hour clock.
QString TimingMilliSec();

// Builds "stamp :" + the three tag fields + text (see LigneLog).
QString LigneLog(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte);

// Text from outside (a datagram, a peer's line) made safe for one log line: every control character
// (below 32, 127, 128 to 159) becomes "\x" and two hexadecimal digits, so a CR or LF never starts a line
// of its own; a text longer than 1 KiB is cut there with its whole length said (texte_journal.h).
QString TexteEchappe(const QString& texte);

// False when the line was left out: one outside sender's lines past its rate (lignes_expediteur.h).
bool TraceLog(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte, bool versIncidents,
              bool peutEcrire);
// A line already made (its stamp and fields) written as TraceLog writes it, past every bound.
void EcritLigneLog(const QString& ligne, bool versIncidents, bool peutEcrire);
void TraceLogDebug(const QString& texte);
void TraceLogEncadre(int16_t champ1, int16_t champ2, int16_t champ3, const QString& texte,
                     const QString& remplissage, bool versIncidents);
void DebugEcr(const QString& texte);
