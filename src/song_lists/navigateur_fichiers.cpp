/*
 * Browses a folder of outside sound files into two lists. DirListe_Ouvre checks the folder,
 * rebuilds the folder list and passes the same path to FileListe_PathChange, which empties the
 * files list and adds one row per matching file. That fill yields as it goes, so another fill can
 * start inside it; DernierRemplissage, shared by the fills, tells the older one to stop.
 * DirListe_Change runs the opening as a step of a procedure.
 */
#include "song_lists/navigateur_fichiers.h"

#include "carts/voisins_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/voisins.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "station/etat_fenetre_principale.h"

#include <QDir>
#include <QListWidget>
#include <cmath>

namespace Listes {

namespace {

constexpr int32_t PeripheriqueNonDisponible = 68;
constexpr int16_t FichierSons = 26;
constexpr int LignesEntreCessions = 20;
constexpr int LongueurCode = 8;

// Each fill's number: a fill overtaken during a yield by a newer one stops there, so the view ends with
// the rows of the last folder chosen only.
int64_t DernierRemplissage = 0;

// A station sound file is named after its song code: its duration comes from the catalogue.
int32_t DureeCatalogue(const QString& nom, const QString& appelant) {
    QString cle = Cadrer(nom, QStringLiteral(" "), LongueurCode);
    // The duration is taken from the record buffer, which holds this song only after a successful
    // read; any other status gives 0 and the file is still listed.
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSons,
                    NoStationBase[static_cast<size_t>(BaseCourante)], appelant) != StatutBTr::Succes)
        return 0;
    return MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
}

QListWidgetItem* Entree(QListWidget* liste, const QString& texte, const QString& chemin) {
    // Constructed with the list as parent, the item is appended to it and owned by it.
    auto* item = new QListWidgetItem(texte, liste);
    // The path travels with the item, since the text shown may be ".." or an indented name; the
    // activation handler reads it back from this role.
    item->setData(Qt::UserRole, chemin);
    return item;
}

// The parent folder's path text, empty at a drive's root.
QString Parent(const QString& chemin) {
    // The closing backslash goes first, or the search would find it again: "C:\Sons\Jingles\"
    // gives "C:\Sons\", while "C:\" becomes "C:", holds no backslash and gives an empty text.
    const QString sans = chemin.endsWith(u'\\') ? chemin.chopped(1) : chemin;
    const int barre = sans.lastIndexOf(u'\\');
    return barre < 0 || !sans.contains(u'\\') ? QString() : sans.left(barre + 1);
}

} // namespace

void DirListe_Ouvre(const QString& dossier) {
    const QString chemin = AjouteBackslash(dossier);
    // Each check that throws stands before the clear below, so a refused folder leaves both lists
    // and both paths as they were.
    const auto natif = CheminNatif(chemin);
    if (!natif) throw ErreurVB(PeripheriqueNonDisponible);
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture))
        throw ErreurVB(faute);
    const QFileInfo info(*natif);
    if (!info.exists() || !info.isDir()) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (!info.isReadable()) throw ErreurVB(NumErreur::PermissionRefusee);
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    QListWidget* liste = f->DirListe;
    // This deletes the item whose activation may have led here; the folder came as a string of its
    // own, so it outlives the item.
    liste->clear();
    // The folder itself is the first entry and the current one; activating it opens the same
    // folder again.
    liste->setCurrentItem(Entree(liste, chemin, chemin));
    if (const QString parent = Parent(chemin); !parent.isEmpty()) Entree(liste, QStringLiteral(".."), parent);
    const QFileInfoList dossiers =
        QDir(*natif).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The two spaces only indent the text; the stored path is built from the bare name and closed
    // with a backslash.
    for (const QFileInfo& d : dossiers)
        Entree(liste, QStringLiteral("  ") + d.fileName(), chemin + d.fileName() + u'\\');
    DirListePath = chemin;
    FileListe_PathChange(chemin);
}

void DirListe_Change(const QString& dossier) {
    Procedure p(QStringLiteral("FrmMain:DirListe_Change"));
    p.Etape(10, [&] { DirListe_Ouvre(dossier); });
}

void FileListe_PathChange(const QString& dossier) {
    const QString appelant = QStringLiteral("FrmMain:FileListe_PathChange");
    Procedure p(appelant);
    // Numbered before the early returns, so even a call that lists nothing stops a fill still in
    // progress.
    const int64_t remplissage = ++DernierRemplissage;
    PanneauListes* f = PanneauDesListes();
    ListeMorceaux* liste = ListViewMorceaux(1);
    if (!f || !liste) return;
    FileListePath = dossier;
    ModeleListeMorceaux& m = liste->Modele();
    // Emptied before the start-up and path tests: when either returns, the list is left empty
    // rather than showing another folder's files.
    p.Etape(10, [&] { m.Vide(); });
    if (!DemarrageTermine) return;
    const auto natif = CheminNatif(dossier);
    if (!natif) return;
    QStringList fichiers;
    p.Etape(20, [&] {
        // Empty parts are dropped: "*.wav;;*.mp3" gives two filters.
        const QStringList motifs = f->FileListePattern.split(u';', Qt::SkipEmptyParts);
        fichiers = QDir(*natif).entryList(motifs, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    });
    const QString racine = AjouteBackslash(dossier);
    for (int i = 0; i < fichiers.size(); ++i) {
        const QString chemin = racine + fichiers[i];
        int32_t duree = 0;
        p.Etape(40, [&] {
            const EnregRepFicExt parts = EclateRepFicExt(chemin);
            if (parts.Extension.compare(QStringLiteral(".s48"), Qt::CaseInsensitive) == 0) {
                duree = DureeCatalogue(parts.Fichier, appelant);
            } else {
                int32_t frequence = 0;
                duree = Voisin<MachineCartouches>().VerificationDureeSon(chemin, frequence);
            }
        });
        // Milliseconds to the nearest second, a half going to the even one in the default rounding
        // mode: 2500 gives 2, 2501 gives 3, 3500 gives 4.
        const auto secondes = static_cast<int32_t>(std::nearbyint(duree / 1000.0));
        // The cells follow the order of ColonnesFichiers; the two date columns stay empty.
        m.Ajoute({fichiers[i], DureeSecTexte(secondes, 3, QString()), chemin, QString(), QString()});
        // The remainder is 0 for the first row too, so the yields come after rows 1, 21, 41 and so
        // on.
        if (i % LignesEntreCessions == 0) {
            Cede();
            // Tested right after the yield: a newer fill has by then emptied the list, and going
            // on would mix this folder's rows with its own.
            if (remplissage != DernierRemplissage) return;
        }
    }
}
} // namespace Listes
