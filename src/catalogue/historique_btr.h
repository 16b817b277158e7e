#pragma once
// The short history of database calls kept per base for the error report: the newest call first, each
// as one line, its status put in front of it once the call is over.

#include <QString>
#include <cstdint>

// A file, station, operation or key number as the history writes it: at least two digits.
QString DeuxChiffresBTr(int64_t nombre);

// Moves the base's lines down by one (the oldest is lost) and writes the line as the newest.
void AjouteHistoriqueBTr(int base, const QString& ligne);

// Puts "S:" + status + " " in front of the newest line, unless it already begins with "S:".
void MarqueStatutHistoriqueBTr(int base, int16_t statut);

// A caller path as the history and the messages show it: each ">" of nested callers becomes "Sub: ".
QString AppelantAffiche(const QString& appelant);
