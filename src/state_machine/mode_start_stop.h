#pragma once
// The start/stop mode: what starts and stops carts, set by the settings window's mode list when it is
// clicked (from its item and the "start without arming" box), read at every command.

#include "settings/modes_start_stop.h"

#include <cstdint>
#include <optional>

namespace Machine {

using ::START_STOP_CLAVIER;
using ::START_STOP_CLAVIER_SANS_ARMER;
using ::START_STOP_GPIO_AXIA;
using ::START_STOP_GPIO_P8R8;
using ::START_STOP_RAMI_CART_II;
using ::START_STOP_SLIO_WHEATSTONE;
using ::START_STOP_SOURIS;
using ::START_STOP_SOURIS_SANS_ARMER;

// The mode a forced play imposes while its command runs (mode 4), none otherwise.
inline std::optional<int16_t> ModeForce;

// The mode the settings' list last set (0 before its first click), or the forced one.
int16_t ModeStartStop();

} // namespace Machine
