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
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remise([] {
    DechargeDetailDonnees();
    RemetTableurCartouchesAZero();
    RemetGrillesDetailAZero();
    GestionClavier = nullptr;
    ToucheCtrl = ToucheAlt = ToucheShift = false;
    DossiersSonsVerifies.clear();
    for (ListeCachee& liste : ListeArtisteCodeEtLibelle)
        liste.Vide();
    CacheFichierSon = {};
    VerificationDureeSon = nullptr;
    AfficheNiveauCartouche = nullptr;
    BanqueEnChargement = false;
    AfficheDureeDeJeuCartouche = nullptr;
    MAJLigneListeMorceaux = nullptr;
    CodeMorceauEnregistreur = nullptr;
    AfficheChronoEnregistreur = nullptr;
    CouleurLabelSolo = nullptr;
    NbTranches = 4;
    NbCartouchesParTranche = 8;
    BanqueCourante = 0;
    PermutationEnCours = false;
    GestionEtatCartouche = nullptr;
    ClickBtnPlayGris = nullptr;
    AnalyseMorceauInRecorder = nullptr;
    LancementEnCours = false;
    SendUDPStatus = nullptr;
    GestionMaitreEsclave = nullptr;
    GestionBtn = nullptr;
    CouleurArtisteTitre = nullptr;
    AfficheFaceCartouche = nullptr;
    AffichePointeurs = nullptr;
    AfficherSpectreSpecifique = nullptr;
    ActiveFenetrePrincipale = nullptr;
    AfficheMarquesCartouche = nullptr;
    MarqueNoteCartouche = nullptr;
    CaptionFenetrePrincipale.clear();
    TypeSortiePipeAudio = nullptr;
    DossierSonLocal = {};
    DossierNotes = {};
    RemetBoitesCodeAZero();
    RemetMiseAJourAZero();
    DossiersImport = {};
    GetWMATags = nullptr;
    ConvertSonInit = nullptr;
    CheckToujoursConvertir = false;
    CheckSortieNumerique = {};
    FrequencePipe = {};
    AfficheTitreEnregistreur = nullptr;
    RemetEtatBTrAZero();
    InstalleRecordManagerBTr(nullptr);
    TableFichiersBase = {};
    TableFichiersRemplie = false;
});

} // namespace
