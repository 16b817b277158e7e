#pragma once
// The parts of a cart face drawn from the cart's row: the cue markers over the waveform, the play time
// in the chrono, and the text colour of a song's nature.

#include "wall/tuile_cartouche.h"

#include <QString>
#include <cstdint>

// The wall's own procedures live in Mur: the cart table's code reaches them through the hooks of the
// same names that InstalleMur fills.
namespace Mur {

// Places the four marker lines of the cart's waveform picture at its cue points (hidden when the cart
// has no duration).
void AffichePointeurs(int16_t NoCartouche);

// Shows in the cart's chrono how long it plays from its start to its end, or its hook, corrected by
// its pipe's pitch. An empty pitch cell becomes "1000000".
void AfficheDureeDeJeuCartouche(int16_t NoCartouche);

// Seconds as "m:ss" (minutes unpadded, however many). A negative time shows "0:00" and clears the cue
// editor's play head when it shows that cart (cart -1: the label is no cart's).
void AfficherChrono(ControleTuile& label, int32_t secondes, int16_t cartouche);

// The artist and title colour for a song code: the nature's colour when the settings ask for colours
// by nature and the code has one, else the default.
uint32_t CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut);

} // namespace Mur
