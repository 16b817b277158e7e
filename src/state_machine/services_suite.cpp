/*
 * Forwards four small requests to the wall's object and the cart services, so that callers need
 * only this header's plain integer types.
 */
#include "state_machine/services_suite.h"

#include "carts/services_cartouches.h"

namespace services_cartes {

void AfficheDuree(int16_t cartouche) {
    Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(cartouche);
}

void RedessineFace(int16_t cartouche) {
    Voisin<MurCartouches>().AfficherSpectreSpecifique(cartouche, true);
}

void Bouton(int16_t cartouche, int16_t code) {
    ActionBoutonCartouche(cartouche, code);
}

int16_t Banque() {
    return BanqueCourante;
}

} // namespace services_cartes
