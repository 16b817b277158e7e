#pragma once
// The disk work behind the file operations: one file copied, moved, renamed or deleted, answered with
// the operation's result number (ResultatFichier, 0 for success).

#include <QString>
#include <cstdint>

enum class GenreOperationFichier { Deplacement = 1, Copie = 2, Suppression = 3, Renommage = 4 };

// natifSource is a native path; cible is a path text (unused for a deletion).
int32_t ExecuteOperationFichier(GenreOperationFichier genre, const QString& natifSource, const QString& cible,
                                int32_t drapeaux);
