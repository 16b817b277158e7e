// The main timer's pass over the playing carts goes back to its start before and after each test.

#include "main_window/timer_cartouches.h"
#include "support/remise_a_zero.h"

namespace {
const EnregistreRemise remiseTimerCartouches([] { RAZTimerCartouches(); });
} // namespace
