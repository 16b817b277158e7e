#include "foundation/clavier.h"
#include "main_window/voisins_clavier_menus.h"
#include "support/remise_a_zero.h"

namespace {
const EnregistreRemise remise([] {
    VoisinsClavier() = {};
    GestionClavier = nullptr;
    ToucheCtrl = ToucheAlt = ToucheShift = false;
});
} // namespace
