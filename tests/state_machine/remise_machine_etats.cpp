// The cart state machine's program-wide values, and those of the subsystems under it that its tests
// use (cart table, settings store, back-end hooks), go back to their start before and after each test.

#include "audio/crochets_audio.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/clavier.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/machine_etats.h"
#include "state_machine/mode_start_stop.h"
#include "state_machine/voisins_factices.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remiseMachineEtats([] {
    RemiseAZeroSetup();
    RemetCrochetsAudio();
    FrmStartOuvert = false;
    TableTriggers = {};
    VoisinsFactices::Desinstalle();
    SurchargeVoisin<MachineEtats>(nullptr);
    PbBSendInfoOnAirPulsaires = false;
    Machine::ViderListesArmement();
    Machine::DernierLancementPipe = {};
    Machine::LancementEnCoursPipe = {};
    Machine::DepartsAntenne = {};
    ::PvBForceLevelChange = false;
    Machine::ModeForce.reset();
});

} // namespace
