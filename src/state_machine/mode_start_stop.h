#pragma once
// The start/stop mode: what starts and stops carts, from the settings window's mode list and its
// "start without arming" box, read at every command so that a change applies to the next one.
//   0 GPIO card contacts, 1 keyboard, 2 mouse, 3 keyboard without arming, 4 mouse without arming,
//   5 Axia GPIO, 6 RAMI console, 7 Wheatstone SLIO.

#include <cstdint>
#include <optional>

namespace Machine {

constexpr int16_t START_STOP_GPIO_P8R8 = 0, START_STOP_CLAVIER = 1, START_STOP_SOURIS = 2,
                  START_STOP_CLAVIER_SANS_ARMER = 3, START_STOP_SOURIS_SANS_ARMER = 4,
                  START_STOP_GPIO_AXIA = 5, START_STOP_RAMI_CART_II = 6, START_STOP_SLIO_WHEATSTONE = 7;

// The mode a forced play imposes while its command runs (mode 4), none otherwise.
inline std::optional<int16_t> ModeForce;

// The mode chosen in the settings (the list's item and the box), or the forced one.
int16_t ModeStartStop();

} // namespace Machine
