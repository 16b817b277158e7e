#pragma once
// Allocation of the card's output pipes (0 to 3) and of its record pipe (0).

#include <cstdint>

// NoCanal: the first audio asked (1, 3, 5 or 7 when a card is forced, 0 for any).
void AllocatePipeOut(int16_t NoPipe, int16_t NoCanal);
void AllocatePipeIn(int16_t NoPipe, int16_t NoCanal);
