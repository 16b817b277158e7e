#pragma once
// The report of a database call that ended with a status its caller did not expect: which file, what
// the status means and which calls led to it. The operator ends the program or lets it go on; a lost
// server on an unattended station restarts the computer.

#include <QString>
#include <cstdint>

// Reads the status and operation of AppelBTr and the base's call history. Shows nothing for status 0
// or 80. True when the program is ending (the operator chose Abort, or the computer restarts): the
// caller must then return without going on.
bool BTrErreur(int16_t base, int16_t fichier, const QString& cle, const QString& source = {});

// "Err:" + the status's text + a line feed; statuses 11 and 12 show the key (the path of an open).
QString BTrTexteStatut(int16_t statut, const QString& cle);

// Closes the reports left on the screen that said the catalogue server was away, refused the login or
// that a file was not open: once the base's files are open, they no longer hold.
void FermeRapportsServeurAbsent();
