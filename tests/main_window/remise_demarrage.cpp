/*
 * Returns the station's folders and data, the start's own state and the kept writes to their
 * initial values, through each module's reset function.
 */
#include "main_window/demarrage.h"
#include "main_window/initialisation_generale.h"
#include "main_window/reprise_gardees.h"
#include "station/donnees_station.h"
#include "station/dossiers_station.h"
#include "support/remise_a_zero.h"

namespace {
const EnregistreRemise remiseDemarrage([] {
    ReinitialiseDossiersStation();
    ReinitialiseDonneesStation();
    ReinitialiseDemarrage();
    ReinitialiseInitialisationGenerale();
    ReinitialiseEcrituresGardees();
});
} // namespace
