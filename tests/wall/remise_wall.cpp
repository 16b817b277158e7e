#include "support/remise_a_zero.h"
#include "wall/tuile_cartouche.h"

namespace {
const EnregistreRemise remise([] {
    ReinitialiseTuiles();
    TuileModifiee = nullptr;
});
} // namespace
