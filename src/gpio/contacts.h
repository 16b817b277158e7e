#pragma once
// Contact inputs: a closing or an opening of an input of the digital I/O card, the Axia node or the
// Wheatstone desk becomes a start or a stop of a cart of the input's pipe, by the input's mode
// (continuous contact, start pulse, stop pulse) as the settings' input tables give it. The three
// families share one handler and one contact state per pipe; they differ only in their table, their
// grid and their log words. The handler never reads the start/stop mode: which inputs act was decided
// when the settings built the tables.

#include <array>
#include <cstdint>

// One pipe's contact state, whichever family reports; every field -1 when empty.
struct EnregContactPipe {
    int16_t NoPeriphEnCours = -1;  // the continuous input that holds the pipe
    int16_t NoPeriphAffiche = -1;  // the input whose grid row last showed the pipe's contact cart
    int16_t NoCartoucheStart = -1; // the cart last started by a continuous contact or a start pulse
    int16_t NoCartoucheStop = -1;  // the cart last stopped by a stop pulse
};
inline std::array<EnregContactPipe, 4> EtatContactPipe{};

namespace Gpio {

// One report: ContactOnOff 0 the input closed, 1 it opened, any other value only refreshes the grid.
// NoPeriph: the input in the family's table (card 0-15, Axia 0-39, Wheatstone 0-127); another value is
// refused with an error report. A report that comes before the end of the start-up waits for it.
void ContactRecuP8R8(int16_t ContactOnOff, int16_t NoPeriph);
void ContactRecuAxia(int16_t ContactOnOff, int16_t NoPeriph);
void ContactRecuWheatstone(int16_t ContactOnOff, int16_t NoPeriph);

// The operator stopped a cart of the pipe: no cart is the contact's started one any more (the hold
// stays).
void OublieCartoucheContactPipe(int16_t pipe);

// Every pipe's contact state back to empty (the settings' table build).
void LibereContactsPipes();

} // namespace Gpio
