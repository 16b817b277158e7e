/*
 * Resets the main window's state and the wall's tiles, and empties TuileModifiee.
 */
#include "station/etat_fenetre_principale.h"
#include "support/remise_a_zero.h"
#include "wall/tuile_cartouche.h"

namespace {
const EnregistreRemise remiseFenetrePrincipale([] {
    ReinitialiseEtatFenetrePrincipale();
    ReinitialiseTuiles();
    TuileModifiee = nullptr;
});
} // namespace
