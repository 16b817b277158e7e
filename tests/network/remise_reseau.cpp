// The network's program-wide state goes back to its start before and after each test: no hook
// answered, no socket open, empty mailboxes and queue, the program's own commands.

#include "network/boites_arrivee.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/interpreteur.h"
#include "network/postes_autorises.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remiseReseau([] {
    DesinstalleReseau();
    InstalleCommandesReseau(nullptr);
    RemetArriveesAZero();
    RemetPostesAZero();
    TickEnvoiTestPlanning = 0;
});

} // namespace
