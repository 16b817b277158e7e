#pragma once
// The all-carts commands (keyboard shortcuts and the wall's mouse): arm every cart that holds a song,
// disarm every armed cart. Both go through the state machine's own arming and off-air procedures.

namespace FrmMain {

// Arms, in wall order, every loaded or played cart; a cart already armed or on air is left as it is.
// No "no free stream" box per cart while it runs.
void ToutArmer();

// Takes every armed cart back to loaded: its stream given back, its play images put back, out of its
// pipe's armed queue. Carts on air are not touched; nothing is ejected or re-armed by its Auto option
// (card carts under the "always armed" behaviour are armed again by the state machine's own rule).
void ToutDesarmer();

} // namespace FrmMain
