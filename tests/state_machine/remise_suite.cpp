/*
 * Registers, when the program loads, a function that puts the playing-cart procedures' global
 * state back to its start, so that no test inherits another's tables, triggers or hooks.
 */
#include "audio/carte_etat.h"
#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/flux_web.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "state_machine/duree_son.h"
#include "state_machine/enchainement.h"
#include "state_machine/evenements_lecteurs.h"
#include "state_machine/machine_etats.h"
#include "support/remise_a_zero.h"

namespace {
const EnregistreRemise remiseSuite([] {
    RemetTableurCartouchesAZero();
    RAZEvenementsLecteurs();
    CacheDureeSon = {};
    TickAnalyseSuivante = 0;
    // A spy left by a test would otherwise be called after its destruction.
    SurchargeVoisin<MachineEtats>(nullptr);
    TableTriggers = {};
    TableTriggersActif = {};
    TableTriggersSortie = {};
    CarteP8R8Active = false;
    SortieSendOnEnCours = 0;
    DebutImpulsionSendOn = 0;
    FrmStartOuvert = false;
    RemetCrochetsAudio();
    RAZTablesPlayers();
    // The web stream's stream is reserved again by the next start's first layout, as the players'
    // tables are new.
    InitFluxWebFaite = false;
    RAZEtatCarte();
    PCXPipeOut = {};
    TypeSortiePipe = {};
    // The neutral ratio is 1, so an empty initialiser, which gives zeros, would not do here.
    RatioPitch = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    FermetureDemandee = {};
});
} // namespace
