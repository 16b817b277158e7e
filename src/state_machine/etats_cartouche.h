#pragma once
// A cart's state (column 11 of the cart table, its text in column 12): 0 empty, 1 loaded, 2 armed,
// 3 on air, 4 played. GestionEtatCartouche is the one place a state is applied: to the cart table,
// to the cart's tile and to the status peers. It also shows (99) and hides (-99) a cart's recording
// marker, and with a negative cart empties the recorder panel's song labels.

#include <cstdint>

namespace Machine {

// NoCartouche: 0 to 31, negative for the recorder panel. ChangerLook: the tile's background picture
// and waveform colour follow the state too (never once a quit was asked).
void GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook);

// Only the cart that left the air last on the pipe shows "Joué": the pipe's played carts go back to
// loaded. Called just before a cart of the pipe is set to played.
void GestionEtatCartoucheLastOnAir(int16_t NoPipe);

// The fixed look of a state: background picture index (1 to 5) and waveform colour (0x00BBGGRR).
struct LookEtat {
    int16_t image;
    uint32_t couleur;
};
LookEtat LookDeEtat(int16_t Etat);

} // namespace Machine
