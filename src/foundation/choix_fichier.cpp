/*
 * Builds a request from the initial file and the filter, passes it to the current dialogues, and
 * turns the outcome into a single string. The preselected filter comes from counting bars, so the
 * filter text must alternate descriptions and patterns.
 */
#include "foundation/choix_fichier.h"

#include "foundation/catalogue_messages.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

namespace {

DemandeFichier Demande(const QString& fichierInitial, const QString& filtre) {
    DemandeFichier demande;
    demande.filtre = filtre.isEmpty() ? QStringLiteral("*.*|*.*") : filtre;
    demande.indexFiltre = 1;
    if (fichierInitial.isEmpty()) {
        demande.dossierInitial = DossierLocal;
    } else {
        const EnregRepFicExt parties = EclateRepFicExt(fichierInitial);
        demande.dossierInitial = parties.Repertoire;
        demande.fichierPropose = parties.Fichier + parties.Extension;
        demande.indexFiltre = IndexFiltrePourExtension(demande.filtre, parties.Extension);
    }
    demande.titre = TexteMessageNumero(QStringLiteral("Internet"), 8, 0);
    return demande;
}

} // namespace

int IndexFiltrePourExtension(const QString& filtre, const QString& extension) {
    const int position = InStrTexte(filtre, extension);
    if (position == 0) return 1;
    const auto barres = filtre.left(position).count(u'|');
    if (barres <= 1) return 1;
    // With "Sons|*.wav|Textes|*.txt" and ".txt", three bars precede the match, so (3 + 1) / 2
    // selects pair 2.
    return static_cast<int>(ArrondiEntier((barres + 1) / 2.0));
}

QString SelectFile(const QString& fichierInitial, const QString& filtre) {
    Procedure p(QStringLiteral("Lib_Public:SelectFile"), Procedure::Trace::Aucune);
    QString reponse;
    FeuillesPremierPlan(-1);
    const auto erreur = Essaie([&] {
        const std::optional<QString> choisi =
            DialoguesCourants().ChoixFichier(Demande(fichierInitial, filtre));
        // A missing choice is thrown as Annulation, so a cancel takes the same way out as a
        // failure and is told apart by its number below.
        if (!choisi) throw ErreurVB(NumErreur::Annulation);
        reponse = *choisi;
    });
    // Essaie hands the error back, so this call balances the -1 above after a success, a cancel or
    // a failure.
    FeuillesPremierPlan(0);
    if (!erreur) return reponse;
    // The operator's cancel is an answer, not a fault.
    if (erreur->Numero() == NumErreur::Annulation) return QStringLiteral("*");
    p.Signale(10, *erreur);
    return QString();
}
