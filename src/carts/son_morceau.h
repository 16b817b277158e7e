#pragma once
// Where a song's sound file is and how its artists are named: the sound record of the slot's own
// station gives the file's folder number, duration and fade curve; the folder comes from the station's
// sound folders by sound kind; the artists' names from the artist lists loaded at start-up.

#include "foundation/liste_cachee.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The sound folders already examined in this run, each followed by ",".
inline QString DossiersSonsVerifies;

// The artists loaded with the lookup lists: element 0 the names, element 1 the codes, item k of both
// one artist (two unsorted hidden lists).
inline std::array<ListeCachee, 2> ListeArtisteCodeEtLibelle;

// True when the song's sound record was read: the sound file's full path, its real duration (ms) and
// its fade curve. False leaves the outputs untouched (blank code, code refused, record missing).
bool LectureDonneesSonMorceau(const QString& codeMorceau, QString& fichierSon, int32_t& duree,
                              int16_t& courbe);

// The folder of a slot (0 to 3), sound kind (0 to 8) and path number (0 to 9), with its closing "\";
// empty when none is set up. Its levels are checked and created the first time it is asked for.
QString DetermineDossierSon(int16_t noPipe, int16_t noTypeRepertoire, int16_t noPath);

// The sound file's name without extension: the trimmed code.
QString DetermineCodeFichierSon(int16_t noPipe, const QString& codeMorceau, double idSystemTiers);

// "Name" or "Name + Other name"; empty when the first code is unknown.
QString NomArtiste(const QString& codeArtiste1, const QString& codeArtiste2);
// The same from the two codes as a record holds them, in the code page's bytes: a song list's rows
// name their artists without a text made of the codes first.
QString NomArtisteOctets(QByteArrayView codeArtiste1, QByteArrayView codeArtiste2);
