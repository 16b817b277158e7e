#pragma once
// What the program reads about a file: its size and modification date, and its names.

#include <QDateTime>
#include <QString>
#include <cstdint>

struct InfosFichier {
    QString Nom;                // the file's name with its extension
    int64_t Taille = 0;         // size in bytes
    QDateTime DateModification; // local time
    QString CheminAbsolu;       // path text
    QString DossierParent;      // path text of the folder
    QString NomDeBase;          // name without extension
    QString ExtensionFichier;   // extension without its dot
};

// Size of the file whose date DateModificationFichier read last; 0 when that file did not exist.
inline int64_t DerniereTailleFichier = 0;

// Fills the record for a file (blanks ending the base name are ignored: "Titre .mp3" is "Titre.mp3").
// With dateSeule only the date is read. A missing file resets the record: texts empty, size 0, the
// date now. Fields not read keep what they held.
void InformationsFichier(const QString& chemin, InfosFichier& infos, bool dateSeule, bool tailleEtDate);

// The file's modification date in local time, read afresh on each call; leaves its size in
// DerniereTailleFichier. A blank path, or a missing file, gives the present date and time. The second
// argument, which every caller passes false, is not used.
QDateTime DateModificationFichier(const QString& chemin, bool colonne5 = false);
