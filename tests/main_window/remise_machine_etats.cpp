// The cart state machine's program-wide values, and those of the subsystems under it that its tests
// use (cart table, settings store, back-end hooks), go back to their start before and after each test.

#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/clavier.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/armement.h"
#include "main_window/demarrage_antenne.h"
#include "main_window/mode_start_stop.h"
#include "settings/setup.h"
#include "support/remise_a_zero.h"
#include "wall/etat_mur.h"

namespace {

const EnregistreRemise remise([] {
    RemiseAZeroSetup();
    VoisinsAudio = VoisinsCarte{};
    VoisinsPlayers = VoisinsLecteurs{};
    FrmStartOuvert = false;
    TableTriggers = {};
    SendUDPONAIR = nullptr;
    SendUDPInfosOnAir = nullptr;
    LeveSortieP8R8 = nullptr;
    LeveSortieAxia = nullptr;
    LeveSortieWheatstone = nullptr;
    GestionFinContactContinu = nullptr;
    OublieCartoucheContactPipe = nullptr;
    ConsoleRAMIConnectee = nullptr;
    LampeRAMIAllumee = nullptr;
    BasculeLampeRAMI = nullptr;
    DernierBoutonRAMI = nullptr;
    ConducteurAffiche = nullptr;
    ConducteurColorise = nullptr;
    ReconciliationHistorisation = nullptr;
    AfficherNiveauxCartouche = nullptr;
    EcritLabelCartoucheLevel = nullptr;
    LabelStartCartouche_Click = nullptr;
    PbBSendInfoOnAirPulsaires = false;
    FrmMain::ViderListesArmement();
    FrmMain::DernierLancementPipe = {};
    FrmMain::LancementEnCoursPipe = {};
    ::PvBForceLevelChange = false;
    FrmMain::ModeForce.reset();
});

} // namespace
