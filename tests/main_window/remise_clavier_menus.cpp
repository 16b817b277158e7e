/*
 * Puts the keyboard state, the menus and the wall's values back to their start, in one lambda
 * handed to the reset registry.
 */
#include "foundation/clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/objets_fenetre_principale.h"
#include "main_window/onglets_donnees.h"
#include "support/remise_a_zero.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/souris_mur.h"

namespace {
const EnregistreRemise remiseClavierMenus([] {
    GestionClavier = nullptr;
    ToucheCtrl = ToucheAlt = ToucheShift = false;
    RaccourciToutCtrl = RaccourciToutAlt = RaccourciToutShift = {};
    RaccourciToutTouche = {};
    FrmMain::DetruitMenus();
    FrmMain::MontreMenu = nullptr;
    // Carts are numbered from 0, so -1 cannot be mistaken for one.
    Mur::CartoucheMenu04 = -1;
    FrmMain::OngletsModifies = nullptr;
    ReinitialiseEtatMur();
    ReinitialiseColonneGauche();
});
} // namespace
