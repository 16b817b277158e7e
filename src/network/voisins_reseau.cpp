/*
 * Default answer for relayed keys: reports through NonRepondu and refuses them.
 */
#include "network/voisins_reseau.h"

bool FenetreReseau::RejoueClavierReseau(const QString&, const QString&, const QStringList&) {
    NonRepondu("FenetreReseau::RejoueClavierReseau");
    return false;
}
