#pragma once
// Splitting a path text into its folder, file name and extension. The parts are left in RepFicExt,
// which the caller reads right after the call.

#include <QString>

struct EnregRepFicExt {
    // The folder with its closing "\"; the whole trimmed path when it holds no "\".
    QString Repertoire;
    // The file name without its extension.
    QString Fichier;
    // The extension with its leading ".", or empty.
    QString Extension;
};

inline EnregRepFicExt RepFicExt;

// Fills RepFicExt from the trimmed path and returns it. The extension is sought in the file name only
// (after the last "\"), so a dotted folder name is not taken for one.
const EnregRepFicExt& EclateRepFicExt(const QString& chemin);
