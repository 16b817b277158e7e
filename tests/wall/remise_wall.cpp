#include "support/remise_a_zero.h"
#include "wall/cache_energie.h"
#include "wall/dessin_energie.h"
#include "wall/tuile_cartouche.h"

namespace {
const EnregistreRemise remise([] {
    ReinitialiseTuiles();
    TuileModifiee = nullptr;
    ReinitialiseCacheEnergie();
    ReinitialiseDessinEnergie();
});
} // namespace
