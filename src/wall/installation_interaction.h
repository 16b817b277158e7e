#pragma once
// Puts the wall's interaction into the hooks through which the cart table, the state machine and the
// main window reach it. The start-up calls it once, before the first bank is loaded.

void InstalleInteractionMur();
