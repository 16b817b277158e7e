#pragma once
// Arming puts a loaded cart's sound into a free stream of its pipe, ready for an instant start, and
// queues it in its pipe's armed order; disarming puts it back to loaded. The armed queue of a pipe
// holds only armed carts: a cart leaves it when it is disarmed, started, unloaded or ejected.

#include <QStringList>
#include <array>
#include <cstdint>

namespace Machine {

// The armed queue of each pipe 0 to 3: cart indexes as text, the oldest arming first.
inline std::array<QStringList, 4> ComboListeArmement;

// -1 when the cart was armed, 0 otherwise. NoStream: the stream to load into, -1 a free one.
// A cart already armed or on air is refused, so that it never holds two streams.
int16_t CartoucheArmer(int16_t NoLig, int16_t NoCartouche, int16_t NoStream, bool ChangerLook);

// The cart is loaded again in every case. -1 when its stream was dealt with (a cart armed on a file
// still being recorded, by the start/stop mode) and its stream columns cleared, 0 otherwise.
int16_t CartoucheDesarmer(int16_t NoLig, int16_t NoCartouche);

// Ajouter true appends the cart to its pipe's queue, false removes every entry of it; the pipe's
// armed-order captions are then numbered again.
void GestionListeArmement(int16_t NoPipe, int16_t NoCartouche, bool Ajouter);

// The cart a chain takes in armed order: the oldest of the pipe's queue that is armed and holds a
// stream, -1 when none.
int16_t TeteListeArmement(int16_t NoPipe);

// The queues emptied, as at start.
void ViderListesArmement();

} // namespace Machine
