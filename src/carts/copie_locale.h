#pragma once
// Local copies of sound files: a cart row marked "O" in column 36 gets its server file (column 34),
// and the file's waveform cache when the server has one, copied into the local sound folder of its
// pipe; columns 37 to 39 then name the copy. Refused while a cart is being started on air.

#include <QString>
#include <cstdint>

// ligne: a cart row, or -1 for every marked row; taille: the server file's size in bytes. Yields
// after each row and stops after 5 s, the rows not reached keeping their mark.
void GestionCopieEnLocal(int16_t ligne, int32_t taille);

// The waveform cache of a sound: its path with the final extension replaced by ".gpx".
QString CheminCacheEnergie(const QString& fichierSon);
