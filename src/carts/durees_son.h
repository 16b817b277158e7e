#pragma once
// A song's sound has changed: its measured duration reaches what shows or keeps it (song lists,
// recorder panel, song records or advert headers, sound records, carts), and its duration in whole
// seconds reaches the song records, the artists', categories' and subjects' totals, the stacks and the
// duration index, on every station of the main window's base slot.

#include <QString>
#include <cstdint>

// duree: the sound's duration in ms as measured on its file. dureeIntro: seconds to store in the song
// records, -1 to leave them. A blank code or an outside sound ("xxxxxxxx") changes nothing.
void MAJDureeSonReelle(const QString& codeMorceau, const QString& titre, const QString& libelleArtiste,
                       int32_t duree, int16_t dureeIntro);

// The duration in whole seconds (halves to even) written where it differs from the stored one, with
// everything that follows from it. Adverts and the "TMP", "NUM" and "PRE" kinds have none; a duration
// of 500 ms or less, or of 32767.5 s or more, changes nothing.
void MAJDureeSonEffective(const QString& codeMorceau, int32_t duree);

// A duration in seconds as a chrono shows it: minutes, ":" and two digits of seconds; "0:00" below 0.
QString TexteChrono(int32_t secondes);
