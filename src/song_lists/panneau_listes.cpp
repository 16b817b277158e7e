/*
 * Builds the song lists' widgets in the left column and routes their events to the functions of
 * the Listes namespace. The constructor makes the selector, the lists and their components, and
 * registers the panel as the instance that PanneauDesListes returns; the search boxes are made by
 * a separate call. Events arrive by signal connections, by the overrides the list components call
 * on their owner, and by an event filter that turns presses on the source list into a menu or a
 * drag. The free functions place the widgets and give the focus, and do nothing while no panel
 * exists.
 */
#include "song_lists/panneau_listes.h"

#include "foundation/aides_fenetres.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/liaisons.h"
#include "foundation/vb.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/remplissage.h"
#include "station/etat_fenetre_principale.h"
#include "wall/colonne_gauche.h"
#include "wall/widgets_colonne.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The position here is the cell's index in a row, column 0 being the item text; a new column
// shifts the index of those after it. "Id" is given no width.
std::vector<ColonneListe> ColonnesMorceaux() {
    return {{QStringLiteral("Titre"), 2000, Qt::AlignLeft},
            {QStringLiteral("Durée"), 1440, Qt::AlignRight},
            {QStringLiteral("Artiste"), 1440, Qt::AlignLeft},
            {QStringLiteral("Création"), 1440, Qt::AlignLeft},
            {QStringLiteral("Modification"), 1440, Qt::AlignLeft},
            {QStringLiteral("Id"), 0, Qt::AlignLeft}};
}

// FileListe_PathChange adds its rows in this order, the full path going to column 2, so both must
// change together.
std::vector<ColonneListe> ColonnesFichiers() {
    return {{QStringLiteral("Fichier"), 2000, Qt::AlignLeft},
            {QStringLiteral("Durée"), 1440, Qt::AlignRight},
            {QStringLiteral("DossierFichier"), 1440, Qt::AlignLeft},
            {QStringLiteral("Création"), 1440, Qt::AlignLeft},
            {QStringLiteral("Modification"), 1440, Qt::AlignLeft}};
}

// The guarded pointer turns null by itself when the panel is destroyed with its column, so callers
// get nullptr and not a dangling address. The panel is not owned here.
QPointer<PanneauListes>& InstancePanneau() {
    static QPointer<PanneauListes> panneau;
    return panneau;
}

} // namespace

PanneauListes::PanneauListes(QWidget* colonne) : QObject(colonne) {
    setObjectName(QStringLiteral("ListesMorceaux"));
    // Registered before the widgets are made: code that asks for the panel during the construction
    // finds it with its later members still null.
    InstancePanneau() = this;
    WidgetComboNature = new QComboBox(colonne);
    WidgetComboNature->setObjectName(QStringLiteral("ComboNature"));
    Lie(WidgetComboNature, ComboNature);
    ListViewNature = new QTreeWidget(colonne);
    ListViewNature->setObjectName(QStringLiteral("ListViewNature_0"));
    ListViewNature->setHeaderHidden(true);
    DirListe = new QListWidget(colonne);
    DirListe->setObjectName(QStringLiteral("DirListe"));
    DirListe->hide();
    for (size_t i = 0; i < ListViewMorceaux.size(); ++i) {
        ListViewMorceaux[i] = new Listes::VueListeMorceaux(colonne);
        ListViewMorceaux[i]->setObjectName(QStringLiteral("ListViewMorceaux_%1").arg(i));
    }
    ListViewMorceaux[1]->hide();
    // Each component takes its view, so the views are made first. The views belong to the column,
    // the components to the panel, which is also passed as the owner that receives their events.
    listes_[0] = std::make_unique<ListeMorceaux>(ListViewMorceaux[0], 0, ColonnesMorceaux(), *this, nullptr);
    listes_[1] = std::make_unique<ListeMorceaux>(ListViewMorceaux[1], 1, ColonnesFichiers(), *this, nullptr);
    PrepareListeNature();
    // The panel is the connection's context, so the connection ends with it. The handler passes
    // the path as a string, not the item, which the opening of the folder deletes.
    connect(DirListe, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
        if (item) Listes::DirListe_Change(item->data(Qt::UserRole).toString());
    });
}

// The column's top-level window, nullptr when the parent is not a widget.
QWidget* PanneauListes::Fenetre() const {
    const auto* colonne = qobject_cast<const QWidget*>(parent());
    return colonne ? colonne->window() : nullptr;
}

void PanneauListes::PrepareListeNature() {
    QTreeWidget* nature = ListViewNature;
    nature->setColumnCount(2);
    nature->setHeaderLabels({QStringLiteral("Libelle"), QStringLiteral("Id")});
    nature->setColumnHidden(1, true); // the "Id" column is 0 wide: the code is not seen
    nature->setRootIsDecorated(false);
    nature->setSelectionMode(QAbstractItemView::SingleSelection);
    nature->setToolTip(QStringLiteral("Double clique pour afficher les morceaux"));
    // The item's activation, a double click or Return as the platform has it, lists its songs. Return
    // acts on the current item, which the keyboard alone may leave unselected (the tree's first focus
    // makes an item current without selecting it): it is selected first, as the listing lists the
    // selected one.
    connect(nature, &QTreeWidget::itemActivated, this, [nature](QTreeWidgetItem* item) {
        if (item && !item->isSelected()) nature->setCurrentItem(item);
        Listes::ListViewNature_DblClick(0);
    });
    // An item view receives its mouse events on its viewport, so the filter is installed there; on
    // the tree itself it would not see the presses on the items.
    vueNature_ = nature->viewport();
    vueNature_->installEventFilter(this);
}

void PanneauListes::CreeBoitesRecherche() {
    // The title box serves as the mark that both were made: a second call changes nothing and
    // connects nothing twice.
    if (TextRechercheDansLaBase) return;
    auto* colonne = qobject_cast<QWidget*>(parent());
    TextRechercheDansLaBase = new QLineEdit(colonne);
    TextRechercheDansLaBase->setObjectName(QStringLiteral("TextRechercheDansLaBase"));
    TextRechercheDansLaBase->setToolTip(QStringLiteral("Recherche de titres dans la base"));
    TexteRechercheArtiste = new QLineEdit(colonne);
    TexteRechercheArtiste->setObjectName(QStringLiteral("TexteRechercheArtiste_0"));
    TexteRechercheArtiste->hide();
    connect(TextRechercheDansLaBase, &QLineEdit::textChanged, this,
            [] { Listes::TextRechercheDansLaBase_Change(); });
    connect(TexteRechercheArtiste, &QLineEdit::textChanged, this,
            [] { Listes::TexteRechercheArtiste_Change(0); });
    TexteRechercheArtiste->setToolTip(QStringLiteral("Recherche des artistes dans la liste"));
}

// The namespace prefix is needed here and in the overrides that follow: without it the name would
// be this method's own, and the call would recurse.
void PanneauListes::ListViewMorceaux_ColumnClick(int16_t membre, int colonne) {
    Listes::ListViewMorceaux_ColumnClick(membre, colonne);
}

void PanneauListes::ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) {
    Listes::ListViewMorceaux_MouseDown(membre, bouton, ligne);
}

void PanneauListes::ListViewMorceaux_OLEStartDrag(int16_t membre) {
    Listes::ListViewMorceaux_OLEStartDrag(membre);
}

bool PanneauListes::ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) {
    return Listes::ListViewMorceaux_OLEDragOver(membre, donnees);
}

void PanneauListes::ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) {
    Listes::ListViewMorceaux_OLEDragDrop(membre, donnees);
}

// The source list's presses: the right button on a search list opens its menu (the item pressed is
// selected first, as the list control does); the left button may start a drag of the item.
bool PanneauListes::eventFilter(QObject* objet, QEvent* evenement) {
    // The viewport also hears the events of its own destruction, when the main window is no longer
    // whole: only presses and moves, which come while it is, look at the window.
    const QEvent::Type type = evenement->type();
    if (objet != vueNature_ ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    QTreeWidget* nature = ListViewNature;
    if (!nature) return false;
    if (evenement->type() == QEvent::MouseButtonPress) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        // The position is already in the viewport's coordinates, which itemAt expects, so it is
        // not converted.
        QTreeWidgetItem* item = nature->itemAt(souris->position().toPoint());
        // Only a left press on an item arms a drag; a press with another button, or on the empty
        // part of the list, disarms it.
        appuiSurSource_ = souris->button() == Qt::LeftButton && item;
        appuiNature_ = souris->position().toPoint();
        // Presses other than the right button's go on to the tree, which does its own selection.
        if (souris->button() != Qt::RightButton) return false;
        if (item) nature->setCurrentItem(item);
        Listes::ListViewNature_MouseDown(0, souris->button());
        // The right press is consumed here, so the tree does not handle it as well.
        return true;
    }
    if (evenement->type() == QEvent::MouseMove) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        // A drag needs an armed press, the left button still down and enough travel, counted as
        // horizontal plus vertical distance. With a start distance of 10, a move from (20,30) to
        // (26,33) makes 9 and goes on to the tree; one to (26,34) makes 10 and starts the drag.
        if (!appuiSurSource_ || !(souris->buttons() & Qt::LeftButton) ||
            (souris->position().toPoint() - appuiNature_).manhattanLength() <
                QApplication::startDragDistance())
            return false;
        // Disarmed before the call, so that moves arriving during or after the drag do not start a
        // second one for the same press.
        appuiSurSource_ = false;
        Listes::ListViewNature_OLEStartDrag(0);
        return true;
    }
    // The release ends the armed press but still goes on to the tree.
    if (evenement->type() == QEvent::MouseButtonRelease) appuiSurSource_ = false;
    return false;
}

PanneauListes* PanneauDesListes() {
    return InstancePanneau();
}

void MontrePanneauListes(const ColonneGaucheMur& g) {
    PanneauListes* p = PanneauDesListes();
    if (!p) return;
    Colonne::Geometrie(p->WidgetComboNature, g.ComboNature);
    Colonne::Geometrie(p->TextRechercheDansLaBase, g.TextRechercheDansLaBase);
    Colonne::Geometrie(p->TexteRechercheArtiste, g.TexteRechercheArtiste);
}

void PlacePanneauListes(const ColonneGaucheMur& g) {
    PanneauListes* p = PanneauDesListes();
    if (!p) return;
    Colonne::Geometrie(p->ListViewNature, g.ListViewNature);
    // The layout's width is in twips and is converted to pixels; column 1, the hidden code, is
    // left alone.
    if (p->ListViewNature->columnCount() > 0)
        p->ListViewNature->setColumnWidth(0, TwipsVersPixels(g.ColonneNature1));
    Colonne::Geometrie(p->DirListe, g.DirListe);
    for (size_t l = 0; l < p->ListViewMorceaux.size(); ++l) {
        QTreeView* liste = p->ListViewMorceaux[l];
        Colonne::Geometrie(liste, g.ListViewMorceaux[l]);
        // A view without a model counts no columns, and the loop below does nothing.
        const int colonnes = liste->model() ? liste->model()->columnCount() : 0;
        // The layout numbers its widths from 1 and the view its columns from 0: with six columns,
        // widths 1 to 6 go to columns 0 to 5. The bound of 7 stops at width 6 even if a model has
        // more columns.
        for (int k = 1; k <= colonnes && k < 7; ++k)
            DefinitLargeurColonne(liste, k - 1, g.ColonnesMorceaux[l][size_t(k)]);
    }
}

namespace Listes {

// Gives the focus to the source list if it is visible, otherwise to the folder list if that one
// is; with neither visible, or before the start-up has ended, the focus stays where it is.
void SetFocusOnList() {
    Procedure p(QStringLiteral("FrmMain:SetFocusOnList"), Procedure::Trace::Aucune);
    if (!DemarrageTermine) return;
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    bool donne = false;
    p.Etape(20, [&] {
        // Both casts give the branches the common type QWidget*, which the conditional needs since
        // the two list classes differ.
        QWidget* cible = f->ListViewNature && f->ListViewNature->isVisible()
                             ? static_cast<QWidget*>(f->ListViewNature)
                         : f->DirListe && f->DirListe->isVisible() ? static_cast<QWidget*>(f->DirListe)
                                                                   : nullptr;
        // This leaves only the lambda, so the flag set below tells the procedure whether the focus
        // was given.
        if (!cible) return;
        cible->setFocus();
        donne = true;
    });
    // Yields only after a focus was really given; the panel is not used again afterwards.
    if (donne) p.Etape(30, [] { Cede(); });
}

} // namespace Listes
