#pragma once
// The output type of a pipe as the audio back-ends keep it (1 the player control, 2 the sound card,
// 0 not set up), read apart from the cart table's hook of the same name.

#include <cstdint>

namespace Machine {
int16_t TypeSortieDuPipe(int16_t NoPipe);
} // namespace Machine
