// The wall interaction's state and hooks go back to their start before and after each test.

#include "support/remise_a_zero.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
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
    FrmStartAffiche = false;
    ChargeFrmStart = nullptr;
    DechargeFrmStart = nullptr;
    FrmStart = {};
    LabelFrmStartModifie = nullptr;
    DesarmeCartouche = nullptr;
    CartoucheONAIR_Off = nullptr;
    GestionLoop = nullptr;
    ClickBtnPlayJaune = nullptr;
    SendDataUDPPlanning = nullptr;
    CodesEnregistreurTransport = nullptr;
    CodesFluxWeb = nullptr;
    NiveauxCartoucheAAfficher = nullptr;
    DragDropCartoucheSource = DragDropCartoucheCible = -1;
    VolumeFluxLecteur = nullptr;
    NiveauNumeriqueFluxCarte = nullptr;
    CarteSansNiveauNumerique = nullptr;
    GestionCurseur = nullptr;
    LibereCurseur = nullptr;
    ReinitialiseNiveauxCartouches();
    ReinitialiseBanquesMur();
});
} // namespace
