/*
 * Default answer of the start box request: report it under its own name.
 */
#include "accessories/voisins_accessoires.h"

void FenetreAccessoires::StartBox() {
    NonRepondu("FenetreAccessoires::StartBox");
}
