#include "state_machine/mode_start_stop.h"

#include "settings/setup.h"

namespace Machine {

int16_t ModeStartStop() {
    if (ModeForce) return *ModeForce;
    const FrmSetup& s = Setup();
    const bool sansArmer = s.CheckComportement[0].Cochee();
    switch (s.ComboModeStart.ListIndex()) {
    case 0:
        return START_STOP_GPIO_P8R8;
    case 1:
        return sansArmer ? START_STOP_CLAVIER_SANS_ARMER : START_STOP_CLAVIER;
    case 3:
        return START_STOP_GPIO_AXIA;
    case 4:
        return START_STOP_RAMI_CART_II;
    case 5:
        return START_STOP_SLIO_WHEATSTONE;
    default:
        // The settings' own default is the mouse.
        return sansArmer ? START_STOP_SOURIS_SANS_ARMER : START_STOP_SOURIS;
    }
}

} // namespace Machine
