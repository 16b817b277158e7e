/*
 * Turns cart titles and states into table text, and passes state changes and button actions on to
 * the state machine and the wall through Voisin.
 */
#include "carts/services_cartouches.h"

QString TitreColonneCartouche(QString titre) {
    // Only an "&" with a space on both sides matches: "A & B" becomes "A && B", while "R&B" and an
    // already doubled " && " stay unchanged.
    return titre.replace(QStringLiteral(" & "), QStringLiteral(" && "));
}

QString LibelleEtatCartouche(int16_t etat) {
    switch (etat) {
    case 1:
        return QStringLiteral("Chargé");
    case 2:
        return QStringLiteral("Armé");
    case 3:
        return QStringLiteral("On Air");
    case 4:
        return QStringLiteral("Joué");
    // State 0 and any number outside 1 to 4 give an empty text, not an error.
    default:
        return {};
    }
}

void AppliqueEtatCartouche(int indexCartouche, int16_t etat) {
    Voisin<MachineCartouches>().GestionEtatCartouche(indexCartouche, etat);
}

void ActionBoutonCartouche(int indexCartouche, int16_t code) {
    Voisin<MurCartouches>().GestionBtn(indexCartouche, code);
}
