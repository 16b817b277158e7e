/*
 * Collects log text for tests from two sources. JournauxSous joins raw files found under any
 * folder, while LignesJournal works on this process's own log, reading its files and then the list
 * in memory, with stamps and tags cut off by TexteLigneLog.
 */
#include "support/journaux_test.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QString JournauxSous(const QString& dossierNatif) {
    QStringList fichiers;
    QDirIterator it(dossierNatif, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (EstNomFichierLog(QFileInfo(f).fileName())) fichiers << f;
    }
    // The directory iterator promises no order; sorting the full paths makes the joined text
    // repeatable.
    fichiers.sort();
    QString texte;
    for (const QString& f : fichiers) {
        QFile fichier(f);
        if (fichier.open(QIODevice::ReadOnly)) texte += QString::fromLatin1(fichier.readAll());
    }
    return texte;
}

QStringList LignesJournal() {
    // Must come before both readings, so that lines already handed to the writer are found in the
    // files.
    AttendEcrituresLog();
    QStringList lignes;
    // With a blank DossierLog no file is read and only the buffered lines come back.
    if (const auto dossier = CheminNatif(DossierLog); dossier && !DossierLog.trimmed().isEmpty()) {
        const QDir d(*dossier);
        for (const QString& nom : d.entryList({QStringLiteral("*.Log")}, QDir::Files, QDir::Name)) {
            QFile f(d.filePath(nom));
            if (!f.open(QIODevice::ReadOnly)) continue;
            // Each line ends in CR LF, so the split leaves an empty last piece that must not count
            // as a line.
            for (const QString& l :
                 DepuisCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                lignes << TexteLigneLog(l);
        }
    }
    for (const QString& l : ListeLog().Items())
        lignes << TexteLigneLog(l);
    return lignes;
}
