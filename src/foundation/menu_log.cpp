/*
 * Runs the operator's log command in numbered steps: reset the incidents tab through the installed
 * callback, force the log out, ask for a file, then open it. The choice is held outside the steps
 * because one fills it and a later one reads it.
 */
#include "foundation/menu_log.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"

#include <QScopeGuard>

namespace {

std::function<void()>& RemiseCouleur() {
    static std::function<void()> remise;
    return remise;
}

DemandeFichier DemandeLog() {
    DemandeFichier demande;
    demande.dossierInitial = DossierLog;
    demande.filtre = QStringLiteral("Logs|*.log");
    demande.indexFiltre = 1;
    // DossierLog already ends with its separator, so the date and extension are appended directly.
    demande.fichierPropose =
        DossierLog + DateAAAAMMJJ(HorlogeCourante().Maintenant()) + QStringLiteral(".Log");
    return demande;
}

} // namespace

void DefinitRemiseCouleurOngletIncidents(std::function<void()> remise) {
    RemiseCouleur() = std::move(remise);
}

bool RemiseCouleurOngletIncidentsDefinie() {
    return static_cast<bool>(RemiseCouleur());
}

void MnuLog_Click() {
    Procedure p(QStringLiteral("Lib_Public:MnuLog_Click"));
    p.Etape(10, [] {
        if (RemiseCouleur()) RemiseCouleur()();
    });
    p.Etape(20, [] {
        QString nomDate;
        TraceLogForce(nomDate);
    });
    std::optional<QString> choix;
    p.Etape(40, [&] {
        const DemandeFichier demande = DemandeLog();
        FeuillesPremierPlan(-1);
        // The guard calls FeuillesPremierPlan(0) even when the dialog leaves by an exception.
        const auto remet = qScopeGuard([] { FeuillesPremierPlan(0); });
        choix = DialoguesCourants().ChoixFichier(demande);
    });
    // Cancelled: nothing is opened and nothing reported.
    if (!choix) return;
    p.Etape(50, [&] {
        // A choice that has no native path raises an error here, before the desktop is asked for
        // anything.
        const auto natif = CheminNatif(*choix);
        if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
        // The desktop's opener, given the file itself: no command line is ever built from the name.
        if (!ProcessusCourant().OuvreDocument(*natif))
            throw ErreurVB(NumErreur::FichierIntrouvable, QStringLiteral("No program could open ") + *choix);
    });
}
