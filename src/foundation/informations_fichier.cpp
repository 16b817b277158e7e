#include "foundation/informations_fichier.h"

#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"

#include <QFileInfo>

void InformationsFichier(const QString& chemin, InfosFichier& infos, bool dateSeule, bool) {
    Procedure p(QStringLiteral("Lib_Public:InformationsFichier"));
    const EnregRepFicExt parts = EclateRepFicExt(chemin);
    const QString nom = parts.Fichier.trimmed() + parts.Extension;
    const QString cheminFichier = parts.Repertoire + nom;
    if (!File_Exist(cheminFichier, p.Nom(), true, {}, false)) {
        infos = InfosFichier{};
        infos.DateModification = HorlogeCourante().Maintenant();
        return;
    }
    p.Etape(40, [&] {
        const auto natif = CheminNatif(cheminFichier);
        if (!natif) throw ErreurVB(NumErreur::NomFichierIncorrect);
        const FicheFichier fiche = FicheDe(*natif);
        // Local time of the moment asked, so that a change of daylight-saving time is seen at once.
        infos.DateModification = fiche.date.toLocalTime();
        if (dateSeule) return;
        const QFileInfo fichier(*natif);
        infos.Nom = fichier.fileName();
        infos.Taille = fiche.taille;
        infos.CheminAbsolu = TexteDepuisNatif(fichier.absoluteFilePath());
        infos.DossierParent = TexteDepuisNatif(fichier.absolutePath());
        infos.NomDeBase = fichier.completeBaseName();
        infos.ExtensionFichier = fichier.suffix();
    });
}

QDateTime DateModificationFichier(const QString& chemin, bool) {
    Procedure p(QStringLiteral("Lib_Public:DateModificationFichier"), Procedure::Trace::Aucune);
    if (chemin.trimmed().isEmpty()) return HorlogeCourante().Maintenant();
    InfosFichier infos;
    InformationsFichier(chemin, infos, false, true);
    DerniereTailleFichier = infos.Taille;
    return infos.DateModification;
}
