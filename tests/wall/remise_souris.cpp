// The wall's mouse, menus and drag state go back to their start before and after each test.

#include "support/remise_a_zero.h"
#include "wall/evenements_mur.h"
#include "wall/glisser_deposer.h"
#include "wall/souris_mur.h"
#include "wall/voisins_mur.h"

namespace {
const EnregistreRemise remiseSouris([] {
    Mur::CartoucheMenu04 = -1;
    Mur::ExecuteGlisser = nullptr;
    Mur::OublieGlisser();
    Mur::OubliePression();
});
} // namespace
