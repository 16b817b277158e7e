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
const EnregistreRemise remise([] {
    using namespace Mur;
    StationCourante = 0;
    CartoucheFocusCourante = nullptr;
    MettreFocusSurCartouche = nullptr;
    SetFocusOnList = nullptr;
    IndexListeBanques = nullptr;
    DefinitIndexListeBanques = nullptr;
    MiseAJourListeBanques = false;
    ChargementBanqueEnCours = false;
    FrmStartOuvert = false;
    ChargeFrmStart = nullptr;
    DechargeFrmStart = nullptr;
    FrmStart = {};
    LabelFrmStartModifie = nullptr;
    SendDataUDPPlanning = nullptr;
    CodesEnregistreurTransport = nullptr;
    CodesFluxWeb = nullptr;
    DragDropCartoucheSource = DragDropCartoucheCible = -1;
    VolumeFluxLecteur = nullptr;
    NiveauNumeriqueFluxCarte = nullptr;
    CarteSansNiveauNumerique = nullptr;
    GestionCurseur = nullptr;
    LibereCurseur = nullptr;
    ReinitialiseNiveauxCartouches();
    ReinitialiseBanquesMur();
    DetermineNomDuFichierAEnregistrer = nullptr;
    ZEDOvudaInSetRecordFormat = nullptr;
    ZEDOvudaInRecordFile = nullptr;
    ZEDOvudaInPipeStart = nullptr;
    ZEDOvudaInStreamStart = nullptr;
    ZEDOvudaInStopPipe = nullptr;
    AfficherVuMetre = nullptr;
    ConvertSon = nullptr;
    ReinitialiseCodesEnregistreur();
    RAZTablesPlayers();
    RAZEtatCarte();
    TypeSortiePipe = {};
    PanneauWeb = {};
    DebutFluxWeb = -1;
    ComboBanqueEnMAJ = false;
});
} // namespace
