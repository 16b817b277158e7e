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

// Asks, once the start-up has ended and the window is shown, the removal questions its face redraws
// met: each cart held is redrawn, and asked about when its sound is still not found.
void DemandeSuppressionsRetenues();

// What the faces' redraws and paints kept (caches read, waveforms drawn, texts laid out) is dropped:
// the next ones do it all again, as for a bank never shown.
void OublieOndesDessinees();

// The intro view takes the waveform picture's left, top, height, width and back colour.
void CaleIntroSurOnde(TuileCartouche& tuile);

} // namespace Mur
