#include "running_order/installation_conducteur.h"

#include "foundation/voisins.h"
#include "main_window/voisins_fenetre.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "running_order/grille_historique.h"
#include "running_order/reconciliation.h"
#include "running_order/tableur_conducteur.h"
#include "state_machine/voisins_machine.h"
#include "wall/voisins_mur.h"

namespace {

struct ConducteurPourFenetre final : ConducteurFenetre {
    void InitGeneralTableurConducteur() override { FrmMain::InitGeneralTableurConducteur(); }
    void InitGeneralTableurHisto() override { FrmMain::InitGeneralTableurHisto(); }
    void ConducteurDetermineLignesJouees() override { FrmMain::ConducteurDetermineLignesJouees(); }
    void ConducteurAfficherElementsDiffuses() override { FrmMain::ConducteurAfficherElementsDiffuses(); }
    void InitNouveauJour() override { FrmMain::InitNouveauJour(); }
    void DechargeFrmConducteur() override { FrmMain::DechargeFrmConducteur(); }
    void ConducteurAfficher(int16_t mode) override { FrmMain::ConducteurAfficher(mode != 0); }
};

struct ConducteurPourMachine final : ConducteurMachine {
    bool ConducteurAffiche() override { return FrmMain::ConducteurAffiche(); }
    void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque) override {
        FrmMain::ConducteurColorise(cle, couleur, marque);
    }
    void ReconciliationHistorisation(const DiffusionCartouche& diffusion) override {
        FrmMain::ReconciliationHistorisation(diffusion);
    }
};

struct ConducteurPourMur final : ConducteurMur {
    void DragDropConducteur(int16_t cartouche) override { FrmMain::DragDropConducteur(cartouche); }
};

} // namespace

struct InstallationConducteur::Voisins {
    ConducteurPourFenetre fenetre;
    ConducteurPourMachine machine;
    ConducteurPourMur mur;
};

InstallationConducteur::InstallationConducteur() : voisins_(std::make_unique<Voisins>()) {
    InstalleVoisin<ConducteurFenetre>(&voisins_->fenetre);
    InstalleVoisin<ConducteurMachine>(&voisins_->machine);
    InstalleVoisin<ConducteurMur>(&voisins_->mur);
}

InstallationConducteur::~InstallationConducteur() {
    InstalleVoisin<ConducteurFenetre>(nullptr);
    InstalleVoisin<ConducteurMachine>(nullptr);
    InstalleVoisin<ConducteurMur>(nullptr);
}

std::unique_ptr<InstallationConducteur> InstalleConducteur() {
    return std::make_unique<InstallationConducteur>();
}
