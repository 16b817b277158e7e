#pragma once
// The station's database files, numbered 0 to 50: name, description, whether each station has its
// own copy, record length, page size and keys. The keys fix what the key numbers of every caller
// mean, so a file created from this table has exactly these keys in this order.

#include "platform/recordmanager/description_fichier.h"

#include <QString>
#include <array>
#include <cstdint>

struct SegmentFichierBase {
    int32_t position = 0; // first byte of the segment in the record, counted from 1
    int32_t longueur = 0;
    int32_t attributs = 0; // AttributCle bits
    bool suite = false;    // the next slot is a further segment of the same key (bit 16)
};

struct FichierBase {
    QString description;
    QString nomFichier;       // "FRAD" + 3 digits + one blank; empty for a number without a file
    QString parStation;       // "O": one copy per station, its letter as 5th character; "N": one for all
    QString secondIndicateur; // "O" for file 47 only; nothing reads it
    int32_t longueurEnregistrement = 0;
    int32_t taillePage = 0;
    int32_t nombreCles = 0;
    std::array<SegmentFichierBase, 8> segments{}; // all keys' segments, key after key, then zeros
};

constexpr int NombreFichiersBase = 51;
using TableFichiers = std::array<FichierBase, NombreFichiersBase>;

// The table as the station's database defines it. Numbers 8, 18, 37, 38, 39 and 50 have no file.
const TableFichiers& ContenuTableFichiersBase();

// The name of a station's copy ("FRAD022" -> "FRADA22" for station 1, "J" for station 10); the
// plain name for a file shared by all stations; empty for a number without a file.
QString NomFichierStation(const FichierBase& fichier, int station);

// What the record manager needs to create the file.
DescriptionFichierRM DescriptionRM(const FichierBase& fichier);

// The table as the program holds it: empty until InitGeneralData fills it, once at start-up, before the
// first file is opened.
inline TableFichiers TableFichiersBase{};
// Raised once the start-up has filled the table, so that it is filled once per run.
inline bool TableFichiersRemplie = false;
void InitGeneralData();

// The length of a key of the file (the sum of its segments), or -1 when the file has no such key.
int32_t LongueurCle(const FichierBase& fichier, int cle);
