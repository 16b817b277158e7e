#pragma once
// The record buffers, one per database file number, of that file's record type, and the one place where
// a call crosses to the record manager: BTrAppel hands it the buffer's image and takes back what it
// wrote. Files 23 and 24 have a buffer each, of the same type; file 37 one of file 35's type; the files
// whose fields the program never reads have plain images of their size.

#include "catalogue/enreg_artiste_table.h"
#include "catalogue/enreg_cle_pointeur.h"
#include "catalogue/enreg_histo_spot.h"
#include "catalogue/enreg_morceau.h"
#include "catalogue/enreg_pile_son_diffuse.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The buffer of a file number, nullptr for a number without one (8, 11, 17 to 19, 39 to 46, above 47).
TamponEnreg* TamponFichierBTr(int fichier);

EnregEnteteSpot& EnteteSpotBTr();         // file 6
EnregArtiste& ArtisteBTr();               // file 20
EnregTable& TableBTr();                   // file 21
EnregMorceau& MorceauBTr();               // file 22
EnregPile& PileSujetBTr();                // file 23
EnregPile& PileCategorieBTr();            // file 24
EnregMagnetophone& MagnetophoneBTr();     // file 26
EnregDiffuse& DiffuseBTr();               // file 28
EnregCleMorceau& CleMorceauBTr();         // file 29
EnregPointeur& PointeurBTr();             // file 31
EnregHistoEvenement& HistoEvenementBTr(); // file 35
EnregHistoDiffusion& HistoDiffusionBTr(); // file 47

// Every buffer back to blank, as at start.
void VideTamponsBTr();

// One call on a file, by its buffer: the key is handed over in the code page and comes back as the
// record manager left it; so do the position block and the data length. A get direct (23) first writes
// PositionCourante into the buffer's leading bytes; a successful get position (22) takes it from them.
// File 8 answers 0 without a call; a number without a buffer answers
// StatutBTr::FichierNonOuvertProgramme without a call.
int16_t BTrAppel(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur, QString& cle,
                 int16_t noCle);

// The same crossing with the key already in bytes: the open hands over a native path this way.
int16_t BTrAppelOctets(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur,
                       QByteArray& cle, int16_t noCle);
