#pragma once
// Taking a cart off the air, whatever the reason (end of its sound, a fade-out cue point, a stop
// command, a contact, the Solo action of another cart, emptying carts): the back-end's stop at once,
// with a fade or by a fade only, the next state, the on-air output and messages, the broadcast record,
// and the cart's Eject and Auto options.

#include <QString>
#include <cstdint>

namespace Machine {

// NoPipe, NoStream: negative takes the cart's own. FadeOutDuration: ms, 0 at once. FadeSeul with a
// fade: only start the fade; the end of the sound completes the cart later.
// A cart that was armed and never on air only gives its stream back: it is loaded again, never
// ejected, re-armed by its Auto option or marked played.
void CartoucheONAIR_Off(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration,
                        bool FadeSeul, const QString& SubAppelant);

// The operator's stop of a cart (row NoLig): off the air at once, the marks of a contact start cleared.
void StopperPlayer(int16_t NoCartouche, int16_t NoLig);

} // namespace Machine
