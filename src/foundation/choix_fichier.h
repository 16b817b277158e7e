#pragma once
// The open-file chooser: a filter of "description|patterns|..." pairs, an initial file whose
// extension selects the pair that holds it.

#include <QString>

// The chosen path text; "*" when the operator cancels; empty after any other failure (reported under
// Lib_Public:SelectFile). With no initial file the chooser opens in DossierLocal; with no filter,
// "*.*|*.*" is used.
QString SelectFile(const QString& fichierInitial, const QString& filtre);

// The filter index (from 1) of the pair whose patterns hold the extension: the extension's first place
// in the filter (without regard to case) counts the bars before it; 1 when it occurs nowhere.
int IndexFiltrePourExtension(const QString& filtre, const QString& extension);
