#include "song_lists/listage_source.h"

#include "catalogue/tampons_btr.h"
#include "foundation/aides_fenetres.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/ajoute_morceau.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/parcours_cle.h"
#include "song_lists/remplissage.h"
#include "song_lists/voisins_listes.h"
#include "wall/glisser_deposer.h"

#include <QDrag>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <optional>

namespace Listes {

namespace {

constexpr int16_t FichierMorceaux = 22;
constexpr int16_t CleCode = 0, ClePremierArtiste = 1, CleCategorie = 4;
constexpr int ModeListesRechercheSource = 7, ModeModificationSon = 10;

// The selected item of the source list, nullptr when none.
QTreeWidgetItem* ItemChoisi(const PanneauListes& f) {
    const QList<QTreeWidgetItem*> choisis = f.ListViewNature->selectedItems();
    return choisis.isEmpty() ? nullptr : choisis.first();
}

// Adds every song of the scan's range; false when a newer fill stopped this one.
bool ListeParcours(ParcoursCle& parcours, const QString& debut, const QByteArray& borne,
                   const std::function<bool()>& garde = {}, bool dateSon = false) {
    for (bool lu = parcours.Debut(debut, borne); lu; lu = parcours.Suivant()) {
        AnnonceSonsLusDAvance(parcours);
        if (garde && !garde()) continue;
        AjouteMorceauListView(dateSon);
        if (RemplissageInterrompu()) return false;
    }
    return true;
}

// The key a mode lists by (a category, a first artist), -1 when the mode lists otherwise.
int16_t CleDuMode(int mode) {
    if (mode >= 1 && mode <= 5) return CleCategorie;
    if (mode == 6) return ClePremierArtiste;
    return -1;
}

// The start key of the walk of the item's code.
QString CleDuCode(const QString& code) {
    return Cadrer(code, QStringLiteral(" "), 5);
}

// The songs with that code on the walk's key of duplicates (a category or a first artist).
bool ListeParCle(ParcoursCle& parcours, const QString& code) {
    const QString cle = CleDuCode(code);
    return ListeParcours(parcours, cle, VersCp1252(cle));
}

// The whole songs file in code order, keeping the songs whose date of the mode lies in the window: the
// newest and the oldest day counted back from today by the item's two 5-digit numbers.
bool ListeParDates(int mode, const QString& code, const QString& appelant) {
    const QDate aujourdhui = HorlogeCourante().Maintenant().date();
    const QString recent =
        aujourdhui.addDays(-static_cast<int64_t>(Val(code.mid(0, 5)))).toString(QStringLiteral("yyyyMMdd"));
    const QString ancien =
        aujourdhui.addDays(-static_cast<int64_t>(Val(code.mid(5, 5)))).toString(QStringLiteral("yyyyMMdd"));
    const ChampTexte champ = mode == 8   ? EnregMorceau::DateCreation
                             : mode == 9 ? EnregMorceau::DateModification
                                         : EnregMorceau::DateChangementSon;
    ParcoursCle parcours(FichierMorceaux, CleCode, appelant);
    // The end bound is 8 bytes of code 155, as the station's other programs scan the songs file. The
    // listing by change of sound shows that change in its "Modification" column.
    return ListeParcours(
        parcours, QString(8, QChar(0)), QByteArray(8, char(0x9B)),
        [&] {
            const QString date = MorceauBTr().Lit(champ);
            return !TrimBlancs(date).isEmpty() && date >= ancien && date <= recent;
        },
        mode == ModeModificationSon);
}

// The listing itself, run as a fill.
void Listage() {
    Procedure p(QStringLiteral("FrmMain:ListViewNature_DblClick"));
    PanneauListes* f = PanneauDesListes();
    ListeMorceaux* liste = ListViewMorceaux(0);
    if (!f || !liste) return;
    // The walk that the chosen item will most likely make, told before the list is emptied and the
    // hourglass shown: on a catalogue server its first batch is read meanwhile.
    const ControleCombo& combo = f->ComboNature;
    std::optional<ParcoursCle> parcours;
    if (const QTreeWidgetItem* choisi = ItemChoisi(*f); choisi && combo.ListIndex() >= 0) {
        const int16_t noCle = CleDuMode(combo.ItemData(combo.ListIndex()));
        const QString code = choisi->text(1);
        if (noCle >= 0 && !TrimBlancs(code).isEmpty()) {
            parcours.emplace(FichierMorceaux, noCle, p.Nom());
            const QString cle = CleDuCode(code);
            parcours->Annonce(cle, VersCp1252(cle));
        }
    }
    VerrouDessin verrou(liste->Vue(), &liste->Modele());
    p.Etape(10, [] { ListeMorceauxClear(); });
    if (combo.ListIndex() < 0) return;
    const Sablier sablier(f->Fenetre());
    if (RemplissageInterrompu()) return;
    QTreeWidgetItem* item = ItemChoisi(*f);
    if (!item) return;
    const QString code = item->text(1);
    bool complet = true;
    if (!TrimBlancs(code).isEmpty())
        p.Etape(30, [&] {
            const int mode = combo.ItemData(combo.ListIndex());
            if (const int16_t noCle = CleDuMode(mode); noCle >= 0) {
                // The item or the mode may have changed while the hourglass yielded.
                if (!parcours || parcours->NoCle() != noCle)
                    parcours.emplace(FichierMorceaux, noCle, p.Nom());
                complet = ListeParCle(*parcours, code);
            } else if (mode == ModeListesRechercheSource)
                ListesRecherche::TransfereListeRecherche(Cadrer(code, QStringLiteral(" "), 5));
            else if (mode >= 8 && mode <= 10)
                complet = ListeParDates(mode, code, p.Nom());
        });
    if (complet && !RemplissageInterrompu()) p.Etape(40, [] { ListeMorceauxApresRemplissage(); });
}

} // namespace

void ListViewNature_DblClick(int16_t) {
    DemandeRemplissage([] { Listage(); });
}

void ListViewNature_MouseDown(int16_t, Qt::MouseButton Button) {
    Procedure p(QStringLiteral("FrmMain:ListViewNature_MouseDown"));
    PanneauListes* f = PanneauDesListes();
    if (!f || Button != Qt::RightButton) return;
    const ControleCombo& combo = f->ComboNature;
    if (combo.ListIndex() < 0 || combo.ItemData(combo.ListIndex()) != ModeListesRechercheSource) return;
    QTreeWidgetItem* item = ItemChoisi(*f);
    if (!item) return;
    p.Etape(10, [&] {
        CodeListeMenu = item->text(1);
        if (!TrimBlancs(CodeListeMenu).isEmpty()) Voisin<FenetreListes>().AfficherMenu03();
    });
}

void ListViewNature_OLEStartDrag(int16_t) {
    Procedure p(QStringLiteral("FrmMain:ListViewNature_OLEStartDrag"));
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    QTreeWidgetItem* item = ItemChoisi(*f);
    if (!item) return;
    p.Etape(10, [&] {
        SourceGlisseeId = item->text(1);
        QDrag drag(f->ListViewNature);
        auto* donnees = new QMimeData;
        donnees->setData(TypeGlisserSource, SourceGlisseeId.toUtf8());
        drag.setMimeData(donnees);
        drag.setPixmap(Mur::ImageDragAndDrop());
        if (Mur::ExecuteGlisser)
            Mur::ExecuteGlisser(drag);
        else
            drag.exec(Qt::CopyAction, Qt::CopyAction);
    });
    // A drag that ended anywhere else leaves nothing for a later drop.
    SourceGlisseeId.clear();
}

} // namespace Listes
