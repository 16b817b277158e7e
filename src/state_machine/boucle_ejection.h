#pragma once
// Two operator commands on one cart that depend on its state: the Loop option and the eject.

#include <cstdint>

// Switches the cart's Loop option (refused on an armed cart) and stores it in the bank; a cart on
// air whose option was just switched off leaves its loop and plays on to the end.
void GestionLoop(int16_t NoCartouche);

// Empties the cart, unless the bank is locked, the cart is armed (a card pipe's cart is ejected when
// carts always stay armed) or it is on air.
void EjecterCartouche(int16_t NoCartouche);
