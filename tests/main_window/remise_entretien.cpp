/*
 * Clears the upkeep timer's state, the installed pointer and the send-on output's values.
 */
#include "audio/voisins_carte.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "platform/pointer/pointer.h"
#include "settings/tables_setup.h"
#include "support/remise_a_zero.h"
#include "wall/appels_interaction.h"

namespace {
const EnregistreRemise remiseEntretien([] {
    ReinitialiseEntretienTimer();
    pointer::Install(nullptr);
    // A fixture may have put a lambda here that captures itself; kept, it would outlive that
    // fixture.
    FinProgramme = nullptr;
    RefreshAutoActif = {};
    RefreshAutoHeure = {};
    DebutImpulsionSendOn = 0;
    SortieSendOnEnCours = 0;
    CarteP8R8Active = false;
});
} // namespace
