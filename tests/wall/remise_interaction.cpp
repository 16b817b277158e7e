// The wall interaction's state and hooks go back to their start before and after each test.

#include "audio/carte_etat.h"
#include "audio/flux_web.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "settings/tables_setup.h"
#include "support/remise_a_zero.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
#include "wall/codes_enregistreur.h"
#include "wall/gestion_boutons.h"
#include "wall/niveaux_cartouches.h"

namespace {
// The lambda is handed over during static initialisation, so linking this source is enough to have
// the reset registered and no test has to call it.
const EnregistreRemise remiseInteraction([] {
    using namespace Mur;
    StationCourante = 0;
    MiseAJourListeBanques = false;
    ChargementBanqueEnCours = false;
    FrmStartOuvert = false;
    Mur::FrmStart = {};
    // Cart numbers start at 0, so -1 stands for no cart at either end of a drag.
    DragDropCartoucheSource = DragDropCartoucheCible = -1;
    ReinitialiseNiveauxCartouches();
    ReinitialiseBanquesMur();
    ReinitialiseCodesEnregistreur();
    RAZTablesPlayers();
    RAZEtatCarte();
    TypeSortiePipe = {};
    PanneauWeb = {};
    InitFluxWebFaite = false;
    // The same value the web-stream stop codes leave behind.
    DebutFluxWeb = -1;
    ComboBanqueEnMAJ = false;
});
} // namespace
