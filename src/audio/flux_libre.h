#pragma once
// The free-stream choice: the stream of a pipe into which the next sound goes. The choice rotates: it
// starts after the stream handed out last on the pipe (DernierStreamPipe) and comes back to the
// lowest free one.

#include <cstdint>

// NoPipe: 0 to 3. NoStreamFluxWeb: asks for the web stream's own stream instead of a free one.
// Answers the stream, or -1 when none is free (with the box "Aucun stream de libre" unless an arm-all
// runs or the always-armed behaviour is ticked), and -1 without a box while the program closes, for
// a pipe that is not set up, and for a pipe number outside 0 to 3.
int16_t RechercheStreamLibre(int16_t NoPipe, bool NoStreamFluxWeb);
