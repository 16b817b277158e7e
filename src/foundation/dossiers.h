#pragma once
// Finding and creating folders. Both operations remember their answers for the whole run, so that the
// many callers that check the same folders (every settings write, every sound copy) pay for the disk or
// network lookup once, and a folder that cannot be made is logged once.

#include <QSet>
#include <QString>

// What the two operations remember, by folder key (CleDossier): exact membership, so that "C:\Data\"
// is not taken as listed because "C:\Data\Sons\" is.
struct MemoireDossiers {
    QSet<QString> trouves;   // FolderFound answered true
    QSet<QString> manquants; // FolderFound answered false
    QSet<QString> faits;     // levels found existing by VerificationEtCreationRepertoire
    QSet<QString> echecs;    // levels it could not create
    QString dernier;         // the last path it walked, as walked
};
inline MemoireDossiers DossiersConnus;

// The key of a folder path text: trimmed, "/" read as "\", with a closing "\", without regard to case.
QString CleDossier(const QString& dossier);

// True when the folder exists or could be created. A folder once missing stays missing for the run.
// The second argument is kept for the callers, which all pass false.
bool FolderFound(const QString& dossier, bool inutilise = false);

// Makes every level of the path that is missing, level by level from the first below the drive root
// (on a network path, from the share). A level that cannot be made is logged once when signale is set;
// a failure on an administrative share (C$) is ignored.
void VerificationEtCreationRepertoire(const QString& chemin, bool signale);
