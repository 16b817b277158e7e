/*
 * Answers the mode in force: a forced one, even 0, before the setting.
 */
#include "state_machine/mode_start_stop.h"

#include "settings/setup.h"

namespace Machine {

int16_t ModeStartStop() {
    if (ModeForce) return *ModeForce;
    return Setup().ModeStartStop;
}

} // namespace Machine
