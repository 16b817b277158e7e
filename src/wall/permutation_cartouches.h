#pragma once
// Moving carts between wall positions: a swap of two positions' contents (a move onto an empty
// position is a swap with nothing), and the insertion of an empty cart that shifts the following carts
// one place on. Each position is unloaded and reloaded through its mailbox (or the outside-sound
// import), so the bank and the slave stations follow; the rest of the row travels with the content.

#include <cstdint>

void IntervertirCartouches(int16_t cartoucheSource, int16_t cartoucheCible);
void InsererCartoucheVide(int16_t position);
