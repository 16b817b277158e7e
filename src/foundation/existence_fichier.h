#pragma once
// Does a path name an existing entry? Wildcards in the last name ("C:\Sons\*.wav") match as the
// system's directory search does, and a folder counts as an entry.

#include <QString>
#include <QStringList>

// True when the path names an existing entry; with nonVide, a file of 0 bytes counts as absent (a
// folder or a pattern does not, its size cannot be read). Blanks before a dot ("Titre .mp3") are tried
// without first, then as given. The caller label is accepted for the callers' sake and not used.
bool File_Exist(const QString& chemin, const QString& appelant = {}, bool nonVide = false);

// The same test as the main window's module offers it: the flag and the text are not used.
bool File_Exist(const QString& chemin, const QString& appelant, bool drapeau, const QString& texte,
                bool nonVide);

// Native paths of the entries of a native folder whose names match a Windows pattern ("*.*" matches
// every name, letter case is ignored, hidden entries included), in name order.
QStringList EntreesSelonMotif(const QString& dossierNatif, const QString& motif, bool fichiersSeuls);

// True when the text holds a wildcard ("*" or "?").
bool AJoker(const QString& texte);
