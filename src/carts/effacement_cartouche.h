#pragma once
// Emptying a cart's row when the cart is unloaded (and for every cart at start-up): what describes
// the song, its files, cue points, level and play goes; the options are switched off through the
// cart's own option actions; the wall position, pipe and shortcut (columns 0 to 7) and column 27 stay.

#include <QString>
#include <cstdint>

// forceStatut: the status peer hears "Empty" even when the cart was already empty. The state is not
// applied here: the caller applies it.
void TableurRAZ(int16_t indexCartouche, bool forceStatut);

// The cart's id as the wall and the network name it: the column letter and the line number ("A1").
QString IdCartouche(int ligne);
