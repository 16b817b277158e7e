/*
 * Records the cart buttons' actions and sets the wall's bank for tests, through program-wide
 * values.
 */
#include "espions_cartes.h"

#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"

void EspionneBoutons(QStringList& appels) {
    // The hook keeps a reference to the list, so `appels` must outlive it.
    CrochetsCartouches().GestionBtn = [&appels](int c, int16_t code) {
        appels << QStringLiteral("Bouton(%1,%2)").arg(c).arg(code);
    };
    BanqueEnChargement = true;
}

void BanqueSurLeMur(int banque) {
    BanqueCourante = int16_t(banque);
}
