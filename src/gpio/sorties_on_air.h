#pragma once
// The pipes' on-air contact outputs: a pipe's output is raised when one of its carts has started (the
// state machine's start marks the row and calls the raise of the output's family) and released when
// the last cart that keeps it leaves the air or hands over to the next cart. The outputs are the
// settings window's boxes: the card's relay boxes, the Axia node's output pins, the Wheatstone desk's
// SLIO lines; setting a box runs its device's handler. Also the card's send-on pulse, a relay closed
// by a cue point and opened 300 ms later by the main timer.
//
// Output numbers (NoSortieGPIO): 0-15 card relay n, 16-55 Axia pin n - 16, 56-183 SLIO line n - 55
// (boxes exist for 56-87 only).

#include <QString>
#include <cstdint>

namespace Gpio {

// The box of the family's output index ticked; an index without a box is refused (error 340).
void LeveSortieP8R8(int16_t relais);
void LeveSortieAxia(int16_t sortie);
void LeveSortieWheatstone(int16_t sortie);

// Releases the output marked in the cart table's row NoLig (a cart of pipe NoPipe on stream NoStream),
// unless another sound of the pipe is on air, or another cart still on air raised the same output;
// the row's marks are cleared in any case. Nothing while the program closes.
void GestionFinContactContinu(int16_t NoPipe, int16_t NoStream, int16_t NoLig, const QString& SubAppelant);

// The send-on pulse: the card's relay box ticked, then unticked.
void FermeRelaisP8R8(int32_t relais);
void DecocheRelaisP8R8(int32_t relais);

} // namespace Gpio
