/*
 * Drives the main window's two lists, of songs and of outside files, through free functions that
 * look the list up again at each call and do nothing when there is no main window. A fill starts
 * with ListeMorceauxClear and ends with ListeMorceauxApresRemplissage, which counts the rows,
 * shares out the widths and colours the rows by nature. The song code in the zero-width Id column
 * links a row to the rest of the program: colouring, history, dragging and row updates all go by
 * it. A source item dropped on the song list runs the same listing as a double click on the source
 * list.
 */
#include "song_lists/liste_morceaux_frm_main.h"

#include "catalogue/validite_morceau.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/vb.h"
#include "platform/ole/colour.h"
#include "settings/setup.h"
#include "song_lists/listage_source.h"
#include "song_lists/nature_morceau.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/voisins_listes.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"

#include <QMimeData>
#include <QTreeView>
#include <cmath>
#include <map>
#include <optional>

namespace Listes {

namespace {

constexpr int16_t MembreMorceaux = 0, MembreFichiers = 1;
constexpr int OngletHistorique = 3;

// The tab counts as open only when its tag is exactly "ON", capitals included.
bool OngletHistoriqueOuvert() {
    return FenetreMur().TagOngletData[OngletHistorique] == QLatin1String("ON");
}

// The settings colour slot of a nature's rows in the main window.
int SlotCouleur(NatureMorceau nature) {
    // Jingles and liners share one slot, and a nature without a case of its own falls back to 102.
    switch (nature) {
    case NatureMorceau::Musique:
        return 103;
    case NatureMorceau::Jingle:
    case NatureMorceau::Liner:
        return 104;
    case NatureMorceau::Rubrique:
        return 105;
    case NatureMorceau::Information:
        return 106;
    default:
        return 102;
    }
}

// The columns "Artiste", "Création" and "Modification" by the selector's mode: which one takes the free
// width (the others 0); nothing for a mode that leaves the widths.
std::optional<int> ColonneLibre(int mode) {
    // Modes 1 to 7 show the artist, 8 the creation date, 9 and 10 the modification date; 0 or 11,
    // for instance, gives no column and the widths stay as they are.
    if (mode >= 1 && mode <= 7) return ColMorceau::Artiste;
    if (mode == 8) return ColMorceau::Creation;
    if (mode == 9 || mode == 10) return ColMorceau::Modification;
    return std::nullopt;
}

} // namespace

ListeMorceaux* ListViewMorceaux(int16_t membre) {
    PanneauListes* f = PanneauDesListes();
    return f ? &f->Liste(membre) : nullptr;
}

void ListeMorceauxClear() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:ListeMorceauxClear"));
    ListeMorceaux* liste = ListViewMorceaux(MembreMorceaux);
    if (!liste) return;
    // Emptying the model keeps its sort column and order, so once the user has sorted the list,
    // the next fill comes out sorted the same way.
    p.Etape(10, [&] { liste->Modele().Vide(); });
    p.Etape(20, [&] { liste->Modele().DefinitEntete(ColMorceau::Titre, QStringLiteral("Titre")); });
    // The size is read from the settings text at each fill, so a changed setting shows from the
    // next listing on; a value below 1 leaves the font alone.
    p.Etape(30, [&] { liste->DefinitTaillePolice(Val(Setup().ComboTaillePolice.Texte())); });
}

void ListeMorceauxApresRemplissage() {
    Procedure p(QStringLiteral("FrmMain:ListeMorceauxApresRemplissage"));
    ListeMorceaux* liste = ListViewMorceaux(MembreMorceaux);
    if (!liste) return;
    ModeleListeMorceaux& m = liste->Modele();
    // The count is taken from the model once the rows are in: 250 songs give "Titre (250)".
    // ListeMorceauxClear puts the bare title back.
    p.Etape(10, [&] { m.DefinitEntete(ColMorceau::Titre, QStringLiteral("Titre (%1)").arg(m.NbLignes())); });
    // The panel needs no null test here: the list found above was reached through it.
    const ControleCombo& combo = PanneauDesListes()->ComboNature;
    if (combo.ListIndex() >= 0)
        p.Etape(20, [&] {
            // What the title and duration columns leave free: a list 9000 twips wide with a title
            // of 4000 and a duration of 1000 leaves 4000. Columns wider than the list would make
            // this negative, hence the check against a minimum that follows.
            int32_t libre =
                static_cast<int32_t>(std::lround(liste->Largeur() - liste->LargeurColonne(ColMorceau::Titre) -
                                                 liste->LargeurColonne(ColMorceau::Duree)));
            CheckValiditeValeurMin(libre, 0, 0);
            // In mode 8 the creation column gets all the free width, and the artist and
            // modification columns go to 0. They are hidden by width alone: their texts stay in
            // the model.
            if (const auto colonne = ColonneLibre(combo.ItemData(combo.ListIndex())))
                for (int c : {ColMorceau::Artiste, ColMorceau::Creation, ColMorceau::Modification})
                    liste->DefinitLargeurColonne(c, c == *colonne ? libre : 0);
            liste->DefinitLargeurColonne(ColMorceau::Id, 0);
        });
    p.Etape(30, [&] { liste->Vue()->viewport()->update(); });
    p.Etape(40, [] { GestionCouleurLigneMorceaux(); });
}

void GestionCouleurLigneMorceaux() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:GestionCouleurLigneMorceaux"));
    ListeMorceaux* liste = ListViewMorceaux(MembreMorceaux);
    if (!liste) return;
    ModeleListeMorceaux& m = liste->Modele();
    p.Etape(10, [&] {
        // Each slot's colour read once for the whole list: black (0) leaves the row in the list's own
        // text colour.
        std::map<int, std::optional<uint32_t>> couleurs;
        // A slot that gives no colour makes the model skip the row, so a row coloured earlier
        // keeps that colour until the list is filled again.
        m.DefinitCouleurs(ColMorceau::Id, [&](const QString& code) {
            const int slot = SlotCouleur(NatureDuCode(code));
            auto place = couleurs.find(slot);
            if (place == couleurs.end()) {
                const auto couleur =
                    static_cast<uint32_t>(Setup().TexteCouleur[static_cast<size_t>(slot)].Couleur());
                // An empty result is stored as well, so a black slot is not read again for each of
                // its rows.
                place = couleurs.emplace(slot, couleur == 0 ? std::nullopt : ole::OleTranslateColor(couleur))
                            .first;
            }
            return place->second;
        });
    });
    p.Etape(20, [&] { liste->Vue()->viewport()->update(); });
}

void TriColonneListView(int16_t liste, int16_t colonne, bool inverse) {
    Procedure p(QStringLiteral("FrmMain:TriColonneListView"));
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    ModeleListeMorceaux& m = f->Liste(liste).Modele();
    p.Etape(10, [&] {
        // Without inverse, the list is sorted on the given column in the order already in force,
        // and the last clicked column is not changed.
        Qt::SortOrder ordre = m.OrdreTri();
        if (inverse) {
            // Clicking the title sorts it ascending, a second click descending; a click on the
            // duration then starts ascending again.
            if (colonne == f->DerniereColonneTriee)
                ordre = ordre == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
            else
                ordre = Qt::AscendingOrder;
            f->DerniereColonneTriee = colonne;
        }
        m.Trie(colonne, ordre);
    });
}

void ListViewMorceaux_ColumnClick(int16_t Index, int colonne) {
    // Back from the header's position to the model's column: position 1 is key 0, the title.
    TriColonneListView(Index, static_cast<int16_t>(colonne - 1), true);
}

void ListViewMorceaux_MouseDown(int16_t Index, Qt::MouseButton, int ligne) {
    Procedure p(QStringLiteral("FrmMain:ListViewMorceaux_MouseDown"));
    // Any mouse button will do, but only a press on a row of the song list, with the history tab
    // open, shows a history.
    if (!OngletHistoriqueOuvert() || Index == MembreFichiers || ligne < 0) return;
    ListeMorceaux* liste = ListViewMorceaux(Index);
    if (!liste) return;
    p.Etape(10, [&] {
        // The press arrives before the view has moved its selection, so the row is made current
        // here; otherwise the history could be that of the row selected before.
        liste->DefinitLigneCourante(ligne);
        const int courante = liste->LigneCourante();
        if (!liste->Selectionnee(courante)) return;
        const ModeleListeMorceaux& m = liste->Modele();
        Voisin<HistoriqueMorceaux>().AfficheHistorique(0, m.Texte(courante, ColMorceau::Id),
                                                       m.Texte(courante, ColMorceau::Titre),
                                                       m.Texte(courante, ColMorceau::Artiste));
    });
}

void ListViewMorceaux_OLEStartDrag(int16_t Index) {
    Procedure p(QStringLiteral("FrmMain:ListViewMorceaux_OLEStartDrag"));
    ListeMorceaux* liste = ListViewMorceaux(Index);
    if (!liste || liste->LigneCourante() < 0) return;
    p.Etape(10, [&] {
        const int courante = liste->LigneCourante();
        // One song (or file) per drag: the current row's.
        if (Index == MembreFichiers)
            Mur::GlisserFichierSon(liste->Vue(), liste->Modele().Texte(courante, 2));
        else
            Mur::GlisserMorceau(liste->Vue(), liste->Modele().Texte(courante, ColMorceau::Id));
    });
}

bool ListViewMorceaux_OLEDragOver(int16_t Index, const QMimeData& donnees) {
    // Only an item dragged from the source list is taken, and only by the song list; the files
    // list refuses every drag.
    return Index == MembreMorceaux && donnees.hasFormat(TypeGlisserSource);
}

void ListViewMorceaux_OLEDragDrop(int16_t Index, const QMimeData&) {
    Procedure p(QStringLiteral("FrmMain:ListViewMorceaux_OLEDragDrop"));
    // The payload is not read: the code noted when the source drag started tells whether there is
    // something to list, and a blank one ends the drop here.
    if (Index != MembreMorceaux || TrimBlancs(SourceGlisseeId).isEmpty()) return;
    p.Etape(10, [] { ListViewNature_DblClick(0); });
    // Forgotten once used, so that a later drop cannot run the listing again without a new source
    // drag.
    SourceGlisseeId.clear();
}

void MAJLigneListeMorceaux(const QString& codeMorceau, const QString& texteDuree, const QString& titre) {
    Procedure p(QStringLiteral("FrmMain:MAJLigneListeMorceaux"));
    ListeMorceaux* liste = ListViewMorceaux(MembreMorceaux);
    if (!liste) return;
    p.Etape(10, [&] {
        ModeleListeMorceaux& m = liste->Modele();
        // The code must match the cell's text exactly; a song that is not in the current listing
        // changes nothing.
        const int ligne = m.TrouveLigne(ColMorceau::Id, codeMorceau);
        if (ligne < 0) return;
        // New texts do not sort the list again: the row keeps its place until the next sort, even
        // if its new title belongs elsewhere.
        m.DefinitTexte(ligne, ColMorceau::Titre, titre);
        m.DefinitTexte(ligne, ColMorceau::Duree, texteDuree);
    });
}

} // namespace Listes
