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

// A tile's size changed: its background picture covers the whole tile again.
void PictureCartouche_Resize(int16_t Index);

// Lays out the left column again.
void MenuFlottant();

// Shows or hides the level faders of all carts (following NiveauxVisibles), or of one cart with the
// state it has: an empty cart never shows one.
void AfficherNiveaux();
void AfficherNiveauxCartouche(int16_t cartouche, int16_t etat);

// One tile's chrono fitted to the caption it holds, as the layout fits it: right-aligned in the
// tile's top corner, its font the largest that fits, raised by half of what it overhangs the artist.
void PlaceChronoCartouche(int16_t cartouche);

// A level fader's track, and its knob's top, stand this far above the play row (twips).
inline constexpr int32_t EcartPisteNiveau = 90;

// The height a tile's title may take from its top: down to the level fader's knob, so that neither
// the fader nor the waveform under it covers the text's descenders (0 when there is no room).
int32_t LimiteHauteurTitre(float playTop, float haut);

} // namespace Mur
