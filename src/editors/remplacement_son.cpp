// A chosen sound file put in place of a song's sound. The song never loses its sound, whatever stops the
// program: the source is copied whole to a temporary file beside the target, which is renamed over the
// old sound in one step; what follows the copy runs only once the new sound is in place.

#include "carts/durees_son.h"
#include "carts/son_morceau.h"
#include "carts/sons_en_place.h"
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
#include "foundation/tailles_fichiers.h"
#include "foundation/vb.h"

#include <QFileInfo>

namespace {

const QString AppelantRemplacement = QStringLiteral("FrmMorceau:CommandSave_Click");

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

// The whole copy renamed over the target in one step: at every moment the song has its old sound or
// its new one. False, with the operator told, when the target could not be replaced (the cause is in
// the log).
bool RemplaceCible(const QString& copie, const QString& cible) {
    if (File_Exist(cible)) Journal(QStringLiteral("Delete (A): ") + cible);
    if (!MetSonEnPlace(copie, cible, AppelantRemplacement)) {
        Supprime(copie);
        Message(QStringLiteral("Impossible de supprimer le fichier cible"), cible);
        return false;
    }
    return true;
}

} // namespace

bool RemplaceSonMorceau(const QString& source, const QString& cible) {
    const QString copie = CopieSonAcote(cible);
    Journal(QStringLiteral("File_Copy: ") + source + QStringLiteral(" >> ") + cible + QStringLiteral(" /A"));
    Supprime(copie);
    // Only a copy as long as its source is whole.
    const int64_t taille = TailleDuFichier(source);
    if (!File_Copy(source, copie, DrapeauxFichier::CopieSilencieuse) || taille <= 0 ||
        TailleDuFichier(copie) != taille) {
        Supprime(copie);
        Message(QStringLiteral("Impossible de recopier le fichier source"), source);
        return false;
    }
    return RemplaceCible(copie, cible);
}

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
    if (!enPlace && !RemplaceSonMorceau(source, cible)) return;
    if (detruireSource && !enPlace) {
        Journal(QStringLiteral("Delete (B): ") + source);
        File_Delete(source);
    }
    int32_t frequence = 0;
    const int32_t mesure = Voisin<MachineCartouches>().VerificationDureeSon(cible, frequence);
    PtxDelete(code, 0, 6, 0, AppelantRemplacement + QStringLiteral(" /A"));
    PtxDelete(code, 9, 9, 0, AppelantRemplacement + QStringLiteral(" /B"));
    MAJDureeSonReelle(code, TrimBlancs(nomsSon.titre), TrimBlancs(nomsSon.artiste), mesure, -1);
}
