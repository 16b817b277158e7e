// A chosen sound file put in place of a song's sound. The song never loses its sound to a failed copy:
// the source is copied to a temporary file beside the target, the old sound is moved aside, the copy
// renamed over it, and only then the old sound deleted; what follows the copy runs only once the new
// sound is in place.

#include "carts/durees_son.h"
#include "carts/son_morceau.h"
#include "carts/voisins_cartouches.h"
#include "catalogue/pointeurs.h"
#include "catalogue/tampons_btr.h"
#include "editors/frm_morceau.h"
#include "editors/sauvegarde_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

#include <QFileInfo>

namespace {

const QString Appelant = QStringLiteral("FrmMorceau:CommandSave_Click");

void Journal(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

void Message(const QString& texte, const QString& chemin) {
    const FrmMorceau* f = FenetreMorceau();
    MessageBoiteSimple(texte + QStringLiteral(" (") + chemin + u')',
                       BoutonsMsg::OK | BoutonsMsg::Critique | BoutonsMsg::PremierPlan,
                       f ? f->windowTitle() : QString());
}

bool MemeFichier(const QString& a, const QString& b) {
    const auto na = CheminNatif(a), nb = CheminNatif(b);
    if (!na || !nb) return false;
    const QString ca = QFileInfo(*na).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(*nb).canonicalFilePath();
}

void Supprime(const QString& chemin) {
    if (File_Exist(chemin)) File_Delete(chemin);
}

// The copy renamed over the target, the old target moved aside first and put back when the rename
// fails. False, with the operator told, when the new sound is not in place.
bool RemplaceCible(const QString& copie, const QString& cible, const QString& source) {
    const QString ancien = cible + QStringLiteral(".old");
    const bool avait = File_Exist(cible);
    if (avait) {
        Journal(QStringLiteral("Delete (A): ") + cible);
        Supprime(ancien);
        if (!File_Rename(cible, ancien, 0, Appelant) || File_Exist(cible)) {
            Supprime(copie);
            Message(QStringLiteral("Impossible de supprimer le fichier cible"), cible);
            return false;
        }
    }
    if (!File_Rename(copie, cible, 0, Appelant)) {
        if (avait) File_Rename(ancien, cible, 0, Appelant);
        Supprime(copie);
        Message(QStringLiteral("Impossible de recopier le fichier source"), source);
        return false;
    }
    if (avait) Supprime(ancien);
    return true;
}

// The source in place of the target; true when the new sound is there.
bool RemplaceFichier(const QString& source, const QString& cible) {
    const QString copie = cible + QStringLiteral(".tmp");
    Journal(QStringLiteral("File_Copy: ") + source + QStringLiteral(" >> ") + cible + QStringLiteral(" /A"));
    Supprime(copie);
    if (!File_Copy(source, copie, DrapeauxFichier::CopieSilencieuse) || !File_Exist(copie)) {
        Supprime(copie);
        Message(QStringLiteral("Impossible de recopier le fichier source"), source);
        return false;
    }
    return RemplaceCible(copie, cible, source);
}

} // namespace

void PlaceSonMorceau(const QString& code, const QString& source, bool detruireSource,
                     const std::optional<NomsSon>& noms) {
    if (TrimBlancs(code).isEmpty() || TrimBlancs(source).isEmpty()) return;
    QString cible;
    int32_t duree = 0;
    int16_t courbe = 0;
    // The code is checked there before it names a file; no sound row, no copy.
    if (!LectureDonneesSonMorceau(code, cible, duree, courbe)) return;
    const EnregMagnetophone& son = MagnetophoneBTr();
    const NomsSon nomsSon = noms ? *noms : NomsSon{son.Titre(), son.Lit(EnregMagnetophone::LibelleArtiste)};
    // A source that is the target itself is already in place: neither copied nor deleted.
    const bool enPlace = MemeFichier(source, cible);
    if (!enPlace && !RemplaceFichier(source, cible)) return;
    if (detruireSource && !enPlace) {
        Journal(QStringLiteral("Delete (B): ") + source);
        File_Delete(source);
    }
    int32_t frequence = 0;
    const int32_t mesure = Voisin<MachineCartouches>().VerificationDureeSon(cible, frequence);
    PtxDelete(code, 0, 6, 0, Appelant + QStringLiteral(" /A"));
    PtxDelete(code, 9, 9, 0, Appelant + QStringLiteral(" /B"));
    MAJDureeSonReelle(code, TrimBlancs(nomsSon.titre), TrimBlancs(nomsSon.artiste), mesure, -1);
}
