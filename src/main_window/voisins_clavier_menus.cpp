/*
 * Keeps the single hook table, created empty on the first call.
 */
#include "main_window/voisins_clavier_menus.h"

VoisinsClavierMenus& VoisinsClavier() {
    static VoisinsClavierMenus voisins;
    return voisins;
}
