#pragma once
// The start-up's log lines as tests read them: the text after the stamp and the three tag fields.

#include "foundation/chemins.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"

#include <QFile>
#include <QStringList>

// "HH:MM:SS:mmm :" then three fields each ended by ":" (blank fields are " :").
inline QString TexteLigneDemarrage(const QString& ligne) {
    int deuxPoints = 0;
    for (int i = 0; i < ligne.size(); ++i)
        if (ligne[i] == u':' && ++deuxPoints == 7) return ligne.mid(i + 1);
    return ligne;
}

inline QStringList TextesLogDemarrage() {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        sortie << TexteLigneDemarrage(l);
    return sortie;
}

// The lines that begin with the prefix.
inline QStringList LignesCommencant(const QString& prefixe) {
    QStringList sortie;
    for (const QString& t : TextesLogDemarrage())
        if (t.startsWith(prefixe)) sortie << t;
    return sortie;
}

// Every line of the run: those already written to the day's log file (26/12/2016 on the test clock),
// then those still buffered.
inline QStringList LignesJournal() {
    // Lines the main timer handed to the writer thread are on disk first.
    AttendEcrituresLog();
    QStringList sortie;
    if (const auto natif = CheminNatif(DossierLog + QStringLiteral("20161226.Log"))) {
        QFile fichier(*natif);
        if (fichier.open(QIODevice::ReadOnly))
            for (const QString& l :
                 QString::fromLatin1(fichier.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                sortie << TexteLigneDemarrage(l);
    }
    return sortie + TextesLogDemarrage();
}

// The procedures whose entry the run traced (TraceProcLog set), in order: those written to the day's
// log file, then those still buffered.
inline QStringList ProceduresJournal() {
    AttendEcrituresLog();
    QStringList lignes;
    if (const auto natif = CheminNatif(DossierLog + QStringLiteral("20161226.Log"))) {
        QFile fichier(*natif);
        if (fichier.open(QIODevice::ReadOnly))
            lignes = QString::fromLatin1(fichier.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList sortie;
    for (const QString& l : lignes + ListeLog().Items())
        if (const qsizetype debut = l.indexOf(QStringLiteral(" :Debug:")); debut >= 0)
            sortie << l.mid(debut + 8).trimmed();
    return sortie;
}
