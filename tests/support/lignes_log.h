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

// A log line's text after its stamp and its three tag fields, whatever the fields hold.
inline QString TexteLigneLog(const QString& ligne) {
    // "HH:MM:SS:mmm :" then three tag fields each closed by ":".
    qsizetype pos = ligne.indexOf(QStringLiteral(" :")) + 2;
    for (int i = 0; i < 3 && pos > 1; ++i)
        pos = ligne.indexOf(QLatin1Char(':'), pos) + 1;
    return ligne.mid(pos);
}

// The buffered lines' texts that contain the text, whatever their tag fields.
inline QStringList TextesLogAvec(const QString& texte) {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        if (TexteLigneLog(l).contains(texte)) sortie << TexteLigneLog(l);
    return sortie;
}

// Incident lines after "dd/MM HH:MM:SS:mmm : : : :".
inline QStringList TextesIncidents() {
    QStringList sortie;
    for (const QString& l : ListeIncidents().Items())
        sortie << l.mid(QStringLiteral("26/12 14:05:09:042 : : : :").size());
    return sortie;
}
