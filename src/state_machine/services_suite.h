#pragma once
// The cart loading's services that the playing-cart procedures use, reached through one file: the
// cart services' header and the audio tables both name a pipe's output type, so no file includes both.

#include <cstdint>

namespace services_cartes {

// The cart's play time shown again from its row.
void AfficheDuree(int16_t cartouche);
// The cart's face drawn again with its waveform.
void RedessineFace(int16_t cartouche);
// A cart button's action (4 Loop, 8 eject ...).
void Bouton(int16_t cartouche, int16_t code);
// The bank on the wall (0 to 89).
int16_t Banque();

} // namespace services_cartes
