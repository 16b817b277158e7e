#pragma once
// The log as a test reads it back from the disk: a program's daily log files under a folder, or every
// line this process has logged so far, written or still buffered.

#include <QString>
#include <QStringList>

// Every daily log file below the native folder, in name order, as one text: what a program run as a
// child wrote.
QString JournauxSous(const QString& dossierNatif);

// The texts of every line logged so far, in order: those written to the log files of DossierLog, then
// those still buffered. What the writer thread was handed is in the files first.
QStringList LignesJournal();
