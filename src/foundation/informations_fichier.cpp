#include "foundation/informations_fichier.h"

#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"

#include <QFileInfo>

namespace {

// How much of a file's information a caller reads: its date, its date and size, or all of it.
enum class Lecture { Date, DateEtTaille, Tout };

void Informations(const QString& chemin, InfosFichier& infos, Lecture lecture) {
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
        if (lecture == Lecture::Date) return;
        infos.Taille = fiche.taille;
        // The names cost more than the facts: only those who read them have them worked out.
        if (lecture == Lecture::DateEtTaille) return;
        const QFileInfo fichier(*natif);
        infos.Nom = fichier.fileName();
        infos.CheminAbsolu = TexteDepuisNatif(fichier.absoluteFilePath());
        infos.DossierParent = TexteDepuisNatif(fichier.absolutePath());
        infos.NomDeBase = fichier.completeBaseName();
        infos.ExtensionFichier = fichier.suffix();
    });
}

} // namespace

void InformationsFichier(const QString& chemin, InfosFichier& infos, bool dateSeule, bool) {
    Informations(chemin, infos, dateSeule ? Lecture::Date : Lecture::Tout);
}

QDateTime DateModificationFichier(const QString& chemin, bool) {
    Procedure p(QStringLiteral("Lib_Public:DateModificationFichier"), Procedure::Trace::Aucune);
    if (chemin.trimmed().isEmpty()) return HorlogeCourante().Maintenant();
    InfosFichier infos;
    Informations(chemin, infos, Lecture::DateEtTaille);
    DerniereTailleFichier = infos.Taille;
    return infos.DateModification;
}
