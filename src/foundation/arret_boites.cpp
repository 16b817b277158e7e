#include "foundation/arret_boites.h"

#include "foundation/seams.h"

#include <QDialog>
#include <QScopeGuard>
#include <vector>

namespace {

struct Etat {
    bool arret = false;
    // The boxes waiting, innermost last: each one's closing.
    std::vector<const std::function<void()>*> boites;
};

Etat& E() {
    static Etat etat;
    return etat;
}

} // namespace

void ArreteBoites() {
    Etat& e = E();
    e.arret = true;
    // Innermost first; each closing only ends its box's loop, which returns once control comes back to
    // it, so the list is read as it stands now.
    const std::vector<const std::function<void()>*> boites = e.boites;
    for (auto it = boites.rbegin(); it != boites.rend(); ++it)
        (**it)();
}

bool ArretDemande() {
    return E().arret;
}

int ReponseArret(int style) {
    switch (style & 7) {
    case BoutonsMsg::OKAnnuler:
    case BoutonsMsg::OuiNonAnnuler:
    case BoutonsMsg::ReessayerAnnuler:
        return ReponseMsg::Annuler;
    case BoutonsMsg::AbandonReessayerIgnorer:
        return ReponseMsg::Ignorer;
    case BoutonsMsg::OuiNon:
        return ReponseMsg::Non;
    default:
        return ReponseMsg::OK;
    }
}

int AttendDialogue(QDialog& dialogue, const std::function<void()>& annule) {
    Etat& e = E();
    if (e.arret) {
        annule();
        return QDialog::Rejected;
    }
    e.boites.push_back(&annule);
    const auto retire = qScopeGuard([&e, &annule] { std::erase(e.boites, &annule); });
    return dialogue.exec();
}

void RemetArretBoites() {
    E() = Etat{};
}
