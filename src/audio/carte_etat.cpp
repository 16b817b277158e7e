/*
 * Puts the card module's shared variables back to their starting values. The tools object is
 * merely let go, not deleted, so its owner must still free it.
 */
#include "audio/carte_etat.h"

#include "audio/pipes_carte.h"

void RAZEtatCarte() {
    HandleZEDOvuda = nullptr;
    ChargementBibliothequeEchoue = false;
    ZEDOvudaDisponible = false;
    InitToolsFait = false;
    RetourTOOL = 0;
    DerniereErreurTOOL = 0;
    PCXDriverVersion = 0.0f;
    ZEDOvudaVersion = 0.0f;
    DerniereDescriptionTOOL.clear();
    Carte = TablesCarte{};
    PCXPipeOut = {};
    PCXPipeIn = {};
    EntreeNumeriquePreparee = {};
    EntreeNumeriqueAppliquee = {};
    TypeSortiePipe = {};
    // The neutral ratio is 1, not 0.
    RatioPitch = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    NiveauxPipe = {};
    FermetureDemandee = {};
}
