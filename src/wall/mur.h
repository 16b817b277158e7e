#pragma once
// The whole window's layout and the wall of cart tiles: the tile size from the window's size, the
// scale against the design tile of 5760 x 2145 twips, every control of every shown tile placed and
// sized, the fonts fitted, the incident band under the wall; and the level faders shown or hidden.

#include <cstdint>

namespace Mur {

// Lays out the whole window: the left column, the wall at LargeurMenu + 30, every cart face redrawn,
// the splitter. Nothing happens while the window is minimised.
void AfficherMur();

// Lays out the wall with its first column at the given left edge (twips).
void AfficherMurColonneCartouches(int32_t gauche);

// Lays out the left column again.
void MenuFlottant();

// Shows or hides the level faders of all carts (following NiveauxVisibles), or of one cart with the
// state it has: an empty cart never shows one.
void AfficherNiveaux();
void AfficherNiveauxCartouche(int16_t cartouche, int16_t etat);

} // namespace Mur
