// The database layer's state goes back to its start before and after each test.

#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remiseCatalogue([] {
    RemetEtatBTrAZero();
    InstalleRecordManagerBTr(nullptr);
    TableFichiersBase = {};
    TableFichiersRemplie = false;
});

} // namespace
