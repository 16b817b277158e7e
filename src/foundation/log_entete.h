#pragma once
// The block that opens each day's part of the log file: the machine's uptime, the program's version and
// name, the computer's name and address, the desktop theme and the system.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// How long the machine has been running.
struct DureeFonctionnement {
    int64_t jours = 0;
    // "3 D 0 H 12 Min 5 Sec"; hours only from one hour on, days only from one day on.
    QString texte;
};
// From a tick count in milliseconds, to the nearest second (halves to even).
DureeFonctionnement DureeDepuisDemarrage(int64_t millisecondes);

// The width of a log line's stamp and tag fields, in the header's own characters.
inline const QString PrefixeEnteteLog = QStringLiteral("==:==:==:====:=:=:=:");

// The nine lines of the header, for the given uptime text.
QStringList LignesEnteteLog(const QString& duree);

// Where the header reads this computer's address (the settings window's address box); by default, and
// after nullptr, GetHostName.
void DefinitSourceAdresseOrdinateur(std::function<QString()> source);
// Whether a reader is installed (the start-up census reads it).
bool SourceAdresseOrdinateurDefinie();
