#pragma once
// The level envelope of a sound, one level a 24 ms frame, as a cart face draws it. For the card's
// frame files (".s48", and ".mp2" when imported sounds are always converted) the levels come from the
// level bytes at the end of each 768-byte frame and are kept in a ".gpx" file beside the sound:
//
//   records of exactly 4096 bytes, no header; record k starts at (k - 1) * 4096
//   offset 0    10  duration in ms the cache was built for, "0"-filled decimal (same in every record)
//   offset 10   10  N, the frame count of the whole sound (same in every record)
//   offset 20   10  levels held by this record: 4000, or 1 to 4000 in the last one
//   offset 30 4000  one level byte (0..100) per frame, the rest filled with spaces
//   offset 4030 66  zero bytes, never read
//
// Other stations and the cue editor read these files: the layout above must not change. Every other
// kind of sound gets a placeholder of the right length, never cached (the cue editor's copies excepted:
// EnergieLitCopie below).

#include "carts/copie_locale.h"

#include <QString>
#include <cstdint>
#include <vector>

// The last cache read from disk: its path text, its frame count and its levels 0..N.
struct CopieCacheEnergie {
    QString Chemin;
    int32_t N = 0;
    std::vector<uint8_t> Niveaux;
};
CopieCacheEnergie& DernierCacheEnergie();

// The cache path of a sound is the cart loading's CheminCacheEnergie (carts/copie_locale.h).

// The levels of a sound: EnergieValue gets indexes 0..N (index 0 is 0 from a cache, a placeholder value
// otherwise) and NbEchantillonLu is N. Abandon is raised, with "Err: Path: " and the path in the log,
// when the sound file or its folder cannot be reached: the caller then treats the sound as missing.
void EnergieLit(int32_t& NbEchantillonLu, const QString& NomFichierSon, int32_t Duration,
                std::vector<uint8_t>& EnergieValue, bool& Abandon);

// True, with "Err: Path: " and the path in the log as EnergieLit writes it, when the sound's folder
// cannot be reached: a drive or share the machine does not map, a folder not found.
bool DossierSonIntrouvable(const QString& NomFichierSon);

// The levels of a card file this program wrote itself: an ".s48", or the Layer II copy of an outside
// sound that the conversion made (at 48 or 44.1 kHz), whatever "Toujours convertir" says, read from
// the level bytes of its frames through the same ".gpx" cache. Refait: the cache is built again even
// when its duration matches (the copy was just made anew). A file that holds no card frames gets the
// placeholder, its failure reported, and no cache.
void EnergieLitCopie(int32_t& NbEchantillonLu, const QString& NomFichierSon, int32_t Duration,
                     std::vector<uint8_t>& EnergieValue, bool& Abandon, bool Refait);

// The caches read so far, kept while each stands unchanged on disk, are dropped: each is read again.
void OublieCachesEnergieLus();

// The placeholders' generator is seeded afresh (the same pictures in every run); the memory copy is
// emptied. Used at start and by tests.
void ReinitialiseCacheEnergie();
