// The carts subsystem's state, and the database layer's under it, go back to their start before and
// after each test.

#include "carts/boite_code_cartouche.h"
#include "carts/frm_detail_donnees.h"
#include "carts/grilles_detail.h"
#include "carts/mise_a_jour_cartouches.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "settings/setup.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remiseCartouches([] {
    // The carts' rules read the settings store (the Solo default, the behaviour options): each test
    // starts from a fresh one.
    RemiseAZeroSetup();
    DechargeDetailDonnees();
    RemetTableurCartouchesAZero();
    RemetGrillesDetailAZero();
    GestionClavier = nullptr;
    ToucheCtrl = ToucheAlt = ToucheShift = false;
    DossiersSonsVerifies.clear();
    for (ListeCachee& liste : ListeArtisteCodeEtLibelle)
        liste.Vide();
    CacheFichierSon = {};
    BanqueEnChargement = false;
    NbTranches = 4;
    NbCartouchesParTranche = 8;
    BanqueCourante = 0;
    PermutationEnCours = false;
    LancementEnCours = false;
    CaptionFenetrePrincipale.clear();
    DossierSonLocal = {};
    ::DossierNotes = {};
    RemetBoitesCodeAZero();
    RemetMiseAJourAZero();
    DossiersImport = {};
    CheckToujoursConvertir = false;
    RemetEtatBTrAZero();
    InstalleRecordManagerBTr(nullptr);
    TableFichiersBase = {};
    TableFichiersRemplie = false;
});

} // namespace
