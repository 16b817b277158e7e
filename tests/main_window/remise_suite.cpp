/*
 * Resets what playing carts leave behind: the cart table, the player events, the cart timer, the
 * triggers, the audio hooks and the pipe tables. Modules with a reset function go through it; the
 * other values are assigned here.
 */
#include "audio/carte_etat.h"
#include "audio/declencheurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "carts/tableur_cartouches.h"
#include "main_window/duree_son.h"
#include "main_window/enchainement.h"
#include "main_window/evenements_lecteurs.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_suite.h"
#include "support/remise_a_zero.h"

namespace {
const EnregistreRemise remise([] {
    RemetTableurCartouchesAZero();
    RAZEvenementsLecteurs();
    RAZTimerCartouches();
    CacheDureeSon = {};
    TickAnalyseSuivante = 0;
    VoisinsMachine = {};
    TableTriggers = {};
    TableTriggersActif = {};
    TableTriggersSortie = {};
    CarteP8R8Active = false;
    SortieSendOnEnCours = 0;
    DebutImpulsionSendOn = 0;
    FrmStartOuvert = false;
    VoisinsAudio = VoisinsCarte{};
    VoisinsPlayers = VoisinsLecteurs{};
    RAZTablesPlayers();
    RAZEtatCarte();
    PCXPipeOut = {};
    TypeSortiePipe = {};
    // The neutral ratio is 1, so the empty braces used for the neighbouring values would not do
    // here.
    RatioPitch = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    FermetureDemandee = {};
});
} // namespace
