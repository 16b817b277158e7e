#pragma once
// The one road by which a cart goes on air: the start spacing of its pipe, the back-end's start, and
// the on-air bookkeeping and signalling. StopperPlayers is the Solo action of a starting cart.

#include <QString>
#include <array>
#include <cstdint>

namespace Machine {

// The tick of the last start on each pipe (0 none yet): two starts on a pipe are more than 200 ms apart.
inline std::array<int64_t, 4> DernierLancementPipe{};
// A start is under way on the pipe: a cart of the pipe leaving the air leaves the on-air output alone.
inline std::array<bool, 4> LancementEnCoursPipe{};

// A cart's play as the tick count times it, beside the on-air cells it was written with: a clock change
// or a step of the clock moves the cells' local times, never the tick count.
struct DepartAntenne {
    QString debut;        // the on-air start cell as written
    int64_t tick = -1;    // the tick count at the start's whole second (-1: none)
    int64_t prevues = -1; // the planned length, whole seconds
};
// One per cart, kept from its start to its take-off.
inline std::array<DepartAntenne, 32> DepartsAntenne{};

// True when the back-end started the sound. NoPipe, NoStream: -1 takes the cart's own.
// StopperImmediatementLesAutresCartouches: a Solo cart stops the pipe's other carts (the operator's
// starts); contacts and chaining pass false.
bool CartoucheONAIR_On(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                       bool StopperImmediatementLesAutresCartouches, const QString& SubAppelant);

// Takes every other cart of the pipe off the air (on a card pipe also its loaded and played carts
// holding a stream); the row NoLigAGarder and armed carts are spared.
void StopperPlayers(int16_t NoPipe, int16_t NoLigAGarder, const QString& SubAppelant);

} // namespace Machine
