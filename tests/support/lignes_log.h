#pragma once
// The texts of the log lines written with empty tag fields, without their stamp, as tests compare them.

#include "foundation/log_lignes.h"

#include <QStringList>

// Buffered log lines (LogActif must be set) after "HH:MM:SS:mmm : : : :".
inline QStringList TextesLog() {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        sortie << l.mid(QStringLiteral("14:05:09:042 : : : :").size());
    return sortie;
}

// Incident lines after "dd/MM HH:MM:SS:mmm : : : :".
inline QStringList TextesIncidents() {
    QStringList sortie;
    for (const QString& l : ListeIncidents().Items())
        sortie << l.mid(QStringLiteral("26/12 14:05:09:042 : : : :").size());
    return sortie;
}
