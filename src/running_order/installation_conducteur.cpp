/*
 * Connects the running order to the state machine and the wall, which reach it through the
 * interfaces ConducteurMachine and ConducteurMur. Two small adapters pass each call on to the
 * Conducteur functions, and the installation object registers them for as long as it lives.
 */
#include "running_order/installation_conducteur.h"

#include "foundation/voisins.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "running_order/grille_historique.h"
#include "running_order/reconciliation.h"
#include "running_order/tableur_conducteur.h"
#include "state_machine/voisins_machine.h"
#include "wall/voisins_mur.h"

namespace {

struct ConducteurPourMachine final : ConducteurMachine {
    bool ConducteurAffiche() override { return Conducteur::ConducteurAffiche(); }
    void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque) override {
        Conducteur::ConducteurColorise(cle, couleur, marque);
    }
    void ReconciliationHistorisation(const DiffusionCartouche& diffusion) override {
        Conducteur::ReconciliationHistorisation(diffusion);
    }
};

struct ConducteurPourMur final : ConducteurMur {
    void DragDropConducteur(int16_t cartouche) override { Conducteur::DragDropConducteur(cartouche); }
};

} // namespace

struct InstallationConducteur::Voisins {
    ConducteurPourMachine machine;
    ConducteurPourMur mur;
};

// The adapters are made before their addresses are registered.
InstallationConducteur::InstallationConducteur() : voisins_(std::make_unique<Voisins>()) {
    InstalleVoisin<ConducteurMachine>(&voisins_->machine);
    InstalleVoisin<ConducteurMur>(&voisins_->mur);
}

// Both registrations are cleared before voisins_ frees the adapters, so neither is left pointing
// at a destroyed object.
InstallationConducteur::~InstallationConducteur() {
    InstalleVoisin<ConducteurMachine>(nullptr);
    InstalleVoisin<ConducteurMur>(nullptr);
}

// The caller must keep the result: dropping it removes both registrations.
std::unique_ptr<InstallationConducteur> InstalleConducteur() {
    return std::make_unique<InstallationConducteur>();
}
