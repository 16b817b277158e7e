/*
 * Asks FrmMainMur for the bank index on each call, caching nothing here.
 */
#include "wall/appels_interaction.h"

#include "carts/services_cartouches.h"

int16_t Mur::IndexBanqueListe() {
    return Voisin<FrmMainMur>().IndexListeBanques();
}
