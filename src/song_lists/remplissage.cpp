/*
 * Runs song-list fills one after another in a loop, not nested, and holds the view's drawing off
 * while rows are added. A request made during a fill only leaves its function and a stop flag in
 * one static state; the outermost call picks it up once the running fill returns. VerrouDessin
 * freezes a VueListeMorceaux for its own lifetime.
 */
#include "song_lists/remplissage.h"

#include "foundation/etat_programme.h"

#include <utility>

namespace Listes {

namespace {

struct EtatRemplissage {
    bool enCours = false;
    bool interrompu = false;
    std::function<void()> suivant;
};

EtatRemplissage& Etat() {
    static EtatRemplissage etat;
    return etat;
}

} // namespace

void DemandeRemplissage(std::function<void()> remplissage) {
    EtatRemplissage& e = Etat();
    if (!remplissage || ApplicationEnFermeture) return;
    if (e.enCours) {
        e.suivant = std::move(remplissage);
        e.interrompu = true;
        return;
    }
    // Whatever way the fills end, the next request finds none running.
    struct Fin {
        EtatRemplissage& e;
        ~Fin() { e = EtatRemplissage{}; }
    } fin{e};
    e.enCours = true;
    std::function<void()> courant = std::move(remplissage);
    while (courant) {
        // Still set by the request that stopped the last fill, the flag would end this one at its
        // first test.
        e.interrompu = false;
        courant();
        courant = ApplicationEnFermeture ? nullptr : std::exchange(e.suivant, nullptr);
    }
}

bool RemplissageEnCours() {
    return Etat().enCours;
}

bool RemplissageInterrompu() {
    return Etat().interrompu || ApplicationEnFermeture;
}

void OublieRemplissages() {
    Etat() = EtatRemplissage{};
}

void VueListeMorceaux::doItemsLayout() {
    if (gele_ > 0) {
        enAttente_ = true;
        return;
    }
    QTreeView::doItemsLayout();
}

void VueListeMorceaux::Gele(bool gele) {
    gele_ += gele ? 1 : -1;
    // Freezes nest: only the release that brings the count to zero schedules a layout, and only if
    // one was skipped.
    if (gele_ == 0 && std::exchange(enAttente_, false)) scheduleDelayedItemsLayout();
}

VerrouDessin::VerrouDessin(QWidget* liste, ModeleListeMorceaux* modele) : liste_(liste), modele_(modele) {
    if (liste_) {
        avant_ = liste_->updatesEnabled();
        liste_->setUpdatesEnabled(false);
        if (auto* vue = dynamic_cast<VueListeMorceaux*>(liste_.data())) vue->Gele(true);
    }
    if (modele_) modele_->DebutLot();
}

VerrouDessin::~VerrouDessin() {
    // The batch closes while the view is still frozen, so a layout asked for here waits for the
    // release below.
    if (modele_) modele_->FinLot();
    if (liste_) {
        if (auto* vue = dynamic_cast<VueListeMorceaux*>(liste_.data())) vue->Gele(false);
        liste_->setUpdatesEnabled(avant_);
    }
}

} // namespace Listes
