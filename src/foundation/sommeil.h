#pragma once
// A wait that blocks the program, events included, for callers whose state must not change under
// them while they wait (a database call repeated after a busy record). Goes through the clock seam.

#include <cstdint>

// Blocks for the duration; a duration of 0 or less returns at once.
void Sleep(int32_t millisecondes);
