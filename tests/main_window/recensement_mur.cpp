// The wall's hooks, apart from the others: several share a name with a procedure of another folder.

#include "main_window/recensement_crochets.h"
#include "wall/appels_interaction.h"
#include "wall/appels_souris.h"
#include "wall/colonne_gauche.h"
#include "wall/dessin_energie.h"
#include "wall/face_cartouche.h"
#include "wall/gestion_boutons.h"
#include "wall/glisser_deposer.h"
#include "wall/mesure_texte.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

// Records the hook's name as it is written in the list, namespace included, and whether the hook
// is set at that moment: the cast to bool gives false for an empty one. It pushes into a local
// named liste, so it can only be used in a function that declares one.
#define H(hook) liste.push_back({QStringLiteral(#hook), static_cast<bool>(hook)})

// Each call reads the hooks afresh, so the answer is a snapshot: a hook installed afterwards shows
// only in the next call's list. A wall hook with no line here goes uncounted.
std::vector<Crochet> RecenseCrochetsMur() {
    std::vector<Crochet> liste;
    H(Mur::CartoucheFocusCourante);
    H(Mur::MettreFocusSurCartouche);
    H(Mur::SetFocusOnList);
    H(Mur::IndexListeBanques);
    H(Mur::DefinitIndexListeBanques);
    H(Mur::ChargeFrmStart);
    H(Mur::DechargeFrmStart);
    H(Mur::LabelFrmStartModifie);
    H(Mur::VolumeFluxLecteur);
    H(Mur::NiveauNumeriqueFluxCarte);
    H(Mur::CarteSansNiveauNumerique);
    H(Mur::GestionCurseur);
    H(Mur::LibereCurseur);
    H(Mur::DetermineNomDuFichierAEnregistrer);
    H(Mur::ZEDOvudaInSetRecordFormat);
    H(Mur::ZEDOvudaInRecordFile);
    H(Mur::ZEDOvudaInPipeStart);
    H(Mur::ZEDOvudaInStreamStart);
    H(Mur::ZEDOvudaInStopPipe);
    H(Mur::AfficherVuMetre);
    H(Mur::ConvertSon);
    H(Mur::SendDataUDPPlanning);
    H(Mur::ExecuteGlisser);
    H(Mur::PrepareMenuCartouche);
    H(Mur::AfficherMenuIncidents);
    H(Mur::DragDropConducteur);
    H(Mur::InitFluxWeb);
    H(Mur::MenuFenetreFlottante);
    H(CodesEnregistreurTransport);
    H(CodesFluxWeb);
    H(CreationImagePersistante);
    H(MesureurTexte);
    H(TuileModifiee);
    return liste;
}
