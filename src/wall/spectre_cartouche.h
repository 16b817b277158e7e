#pragma once
// The graphic part of a cart face redrawn from the cart's row: the waveform from its cache, the intro
// view, the progress outline and the markers; or all of it hidden. A sound file that cannot be found
// brings the question whether to remove the cart.

#include "wall/tuile_cartouche.h"

#include <cstdint>
#include <functional>

namespace Mur {

// Sens true redraws the face, false hides its graphic part. Either way the painted progress of the
// cart starts again from column 0.
void AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens);

// Asks the removal questions that were held (met during the start-up, by work started from outside
// such as a remote command, or while another question was open), once the start-up has ended, no
// question is open and no such work runs: each cart held is redrawn, and asked about when its sound is
// still not found. A held question asks for this run itself on a later turn of the event loop.
void DemandeSuppressionsRetenues();

// What the faces' redraws and paints kept (caches read, waveforms drawn, texts laid out, the removals
// the operator refused) is dropped: the next ones do it all again, as for a bank never shown.
void OublieOndesDessinees();

// The intro view takes the waveform picture's left, top, height, width and back colour.
void CaleIntroSurOnde(TuileCartouche& tuile);

} // namespace Mur
