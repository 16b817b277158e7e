#pragma once
// The start/stop modes, what starts and stops carts, as the settings' mode list sets them:
//   0 GPIO card contacts, 1 keyboard, 2 mouse, 3 keyboard without arming, 4 mouse without arming,
//   5 Axia GPIO, 6 RAMI console, 7 Wheatstone SLIO.

#include <cstdint>

constexpr int16_t START_STOP_GPIO_P8R8 = 0, START_STOP_CLAVIER = 1, START_STOP_SOURIS = 2,
                  START_STOP_CLAVIER_SANS_ARMER = 3, START_STOP_SOURIS_SANS_ARMER = 4,
                  START_STOP_GPIO_AXIA = 5, START_STOP_RAMI_CART_II = 6, START_STOP_SLIO_WHEATSTONE = 7;

// The mode of the mode list's index, the keyboard and the mouse by the "start without arming" box;
// actuel for an index the list does not hold.
constexpr int16_t ModeStartStopDeLaListe(int index, bool sansArmer, int16_t actuel) {
    switch (index) {
    case 0:
        return START_STOP_GPIO_P8R8;
    case 1:
        return sansArmer ? START_STOP_CLAVIER_SANS_ARMER : START_STOP_CLAVIER;
    case 2:
        return sansArmer ? START_STOP_SOURIS_SANS_ARMER : START_STOP_SOURIS;
    case 3:
        return START_STOP_GPIO_AXIA;
    case 4:
        return START_STOP_RAMI_CART_II;
    case 5:
        return START_STOP_SLIO_WHEATSTONE;
    default:
        return actuel;
    }
}
