#pragma once
// Where a record-manager file lives: on this machine's disk, or on a PostgreSQL server when its folder
// was declared held there (DeclareServeurRM). A file directly in a declared folder is a table of the
// folder's schema on that server; its subfolders are other folders.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

struct LieuServeur {
    std::string connexion; // libpq connection string
    std::string schema;    // the folder's schema, unquoted
    std::string nom;       // the file's name on the server (its table), unquoted; empty for the folder
    // Not empty when the folder's declaration was refused: why (never the string's secret). Its files
    // are then opened nowhere, neither on a server nor from the disk.
    QString refus;
    QString dossier; // the declared folder, native
};

// The server place of a native path whose folder (or which itself, as a folder) is declared held on a
// server, also when that declaration was refused; nothing for a file on disk. Folders are matched
// without regard to case, as the path texts they come from are.
std::optional<LieuServeur> LieuSurServeur(const QString& cheminNatif);

// 0, or AccesRefuse (46) for a place whose folder's declaration was refused: the files of a folder
// declared held on a server are never read from copies lying on the disk, which no other studio
// sees. The log says it once for each folder.
int16_t RefusDuLieu(const LieuServeur& lieu);

// The name a file takes on the server: its name without regard to case. Empty when it cannot be one
// (empty, or too long for the server's names once the layer's suffixes are added).
std::string NomSurServeur(const QString& nomFichier);
