/*
 * Every caller shares this one start-up table, created on first use.
 */
#include "main_window/voisins_demarrage.h"

VoisinsDemarrage& VoisinsFenetrePrincipale() {
    static VoisinsDemarrage voisins;
    return voisins;
}
