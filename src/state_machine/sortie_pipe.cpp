/*
 * Reads a pipe's output type from the audio table, answering 0 for any number outside it.
 */
#include "state_machine/sortie_pipe.h"

#include "audio/pipes_carte.h"

namespace Machine {
int16_t TypeSortieDuPipe(int16_t NoPipe) {
    if (NoPipe < 0 || NoPipe >= static_cast<int16_t>(TypeSortiePipe.size())) return 0;
    return static_cast<int16_t>(TypeSortiePipe[static_cast<size_t>(NoPipe)]);
}
} // namespace Machine
