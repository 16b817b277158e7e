#pragma once
// The recorder panel's state as the cycle's tests read it: its six images and its busy flags, and the
// panel put back at rest.

#include "audio/pipes_carte.h"
#include "wall/colonne_gauche.h"

#include <QString>

namespace etat_enregistreur {

// The panel's six images as one text: R, P and S lit ("r", "p", "s" idle), in that order.
inline QString Images() {
    const ColonneGaucheMur& g = ColonneGauche();
    auto paire = [](const ControleTuile& jaune, const ControleTuile& gris, QChar lettre) {
        if (jaune.Visible && !gris.Visible) return QString(lettre.toUpper());
        if (gris.Visible && !jaune.Visible) return QString(lettre);
        return QStringLiteral("?");
    };
    return paire(g.ImageRecordJaune, g.ImageRecordGris, u'r') +
           paire(g.ImagePauseJaune, g.ImagePauseGris, u'p') + paire(g.ImageStopJaune, g.ImageStopGris, u's');
}

// The busy flags: under way (to the end of the stop's work), active (until stopped), started.
inline QString Drapeaux() {
    const PCXPipeInRecord& r = PCXPipeIn[0];
    return QStringLiteral("%1%2%3")
        .arg(int(r.RecordPret))
        .arg(int(r.RecordEnCours))
        .arg(int(r.RecordDemarre));
}

// The panel at rest: every image idle.
inline void PanneauAuRepos() {
    ColonneGaucheMur& g = ColonneGauche();
    for (ControleTuile* c : {&g.ImageRecordGris, &g.ImagePauseGris, &g.ImageStopGris})
        c->Visible = true;
    for (ControleTuile* c : {&g.ImageRecordJaune, &g.ImagePauseJaune, &g.ImageStopJaune})
        c->Visible = false;
}

} // namespace etat_enregistreur
