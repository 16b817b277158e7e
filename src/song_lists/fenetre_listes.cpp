/*
 * Ties the main window's two song lists, source list, folder list and search boxes to the FrmMain
 * handlers that do the work. FenetreDesListes is the way in: it keeps one object per main window
 * and, at each call, tries again to bind the search boxes, which may appear later. The two
 * ListeMorceaux components report clicks and drags through the overridden methods, which pass them
 * on with the member number. The source list has no such component, so an event filter turns its
 * mouse presses into a menu or a drag.
 */
#include "song_lists/fenetre_listes.h"

#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/recherche_titre.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// "Id" is declared with width 0: the column carries the song's code without taking room on screen.
std::vector<ColonneListe> ColonnesMorceaux() {
    return {{QStringLiteral("Titre"), 2000, Qt::AlignLeft},
            {QStringLiteral("Durée"), 1440, Qt::AlignRight},
            {QStringLiteral("Artiste"), 1440, Qt::AlignLeft},
            {QStringLiteral("Création"), 1440, Qt::AlignLeft},
            {QStringLiteral("Modification"), 1440, Qt::AlignLeft},
            {QStringLiteral("Id"), 0, Qt::AlignLeft}};
}

std::vector<ColonneListe> ColonnesFichiers() {
    return {{QStringLiteral("Fichier"), 2000, Qt::AlignLeft},
            {QStringLiteral("Durée"), 1440, Qt::AlignRight},
            {QStringLiteral("DossierFichier"), 1440, Qt::AlignLeft},
            {QStringLiteral("Création"), 1440, Qt::AlignLeft},
            {QStringLiteral("Modification"), 1440, Qt::AlignLeft}};
}

} // namespace

FenetreListes::FenetreListes(Frm_Main& fenetre) : QObject(&fenetre), fenetre_(fenetre) {
    setObjectName(QStringLiteral("ListesMorceaux"));
    // The number given to the component must equal its index in listes_, since Liste(membre) finds
    // it again by that number.
    listes_[0] =
        std::make_unique<ListeMorceaux>(fenetre.ListViewMorceaux[0], 0, ColonnesMorceaux(), *this, nullptr);
    listes_[1] =
        std::make_unique<ListeMorceaux>(fenetre.ListViewMorceaux[1], 1, ColonnesFichiers(), *this, nullptr);
    PrepareListeNature();
    QListWidget* dossiers = fenetre.DirListe;
    connect(dossiers, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
        if (item) FrmMain::DirListe_Ouvre(item->data(Qt::UserRole).toString());
    });
    // This may bind nothing if the left column is not built yet; FenetreDesListes calls it again
    // later.
    ConnecteBoites();
}

void FenetreListes::PrepareListeNature() {
    QTreeWidget* nature = fenetre_.ListViewNature;
    nature->setColumnCount(2);
    nature->setHeaderLabels({QStringLiteral("Libelle"), QStringLiteral("Id")});
    nature->setColumnHidden(1, true); // the "Id" column is 0 wide: the code is not seen
    nature->setRootIsDecorated(false);
    nature->setSelectionMode(QAbstractItemView::SingleSelection);
    nature->setToolTip(QStringLiteral("Double clique pour afficher les morceaux"));
    connect(nature, &QTreeWidget::itemDoubleClicked, this, [] { FrmMain::ListViewNature_DblClick(0); });
    // Qt delivers the mouse events of an item view to its viewport, so a filter on the tree itself
    // would miss the presses.
    vueNature_ = nature->viewport();
    vueNature_->installEventFilter(this);
}

void FenetreListes::ConnecteBoites() {
    ControlesColonneGauche* c = ControlesColonne();
    // Both boxes are bound together or not at all. The flag matters because Qt cannot recognise a
    // lambda connected twice: without it, one typed letter would run the handler once per call.
    if (boitesConnectees_ || !c || !c->TextRechercheDansLaBase || !c->TexteRechercheArtiste) return;
    boitesConnectees_ = true;
    connect(c->TextRechercheDansLaBase, &QLineEdit::textChanged, this,
            [] { FrmMain::TextRechercheDansLaBase_Change(); });
    connect(c->TexteRechercheArtiste, &QLineEdit::textChanged, this,
            [] { FrmMain::TexteRechercheArtiste_Change(0); });
    c->TexteRechercheArtiste->setToolTip(QStringLiteral("Recherche des artistes dans la liste"));
}

void FenetreListes::ListViewMorceaux_ColumnClick(int16_t membre, int colonne) {
    FrmMain::ListViewMorceaux_ColumnClick(membre, colonne);
}

void FenetreListes::ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) {
    FrmMain::ListViewMorceaux_MouseDown(membre, bouton, ligne);
}

void FenetreListes::ListViewMorceaux_OLEStartDrag(int16_t membre) {
    FrmMain::ListViewMorceaux_OLEStartDrag(membre);
}

bool FenetreListes::ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) {
    return FrmMain::ListViewMorceaux_OLEDragOver(membre, donnees);
}

void FenetreListes::ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) {
    FrmMain::ListViewMorceaux_OLEDragDrop(membre, donnees);
}

// The source list's presses: the right button on a search list opens its menu (the item pressed is
// selected first, as the list control does); the left button may start a drag of the item.
bool FenetreListes::eventFilter(QObject* objet, QEvent* evenement) {
    // The viewport also hears the events of its own destruction, when the main window is no longer
    // whole: only presses and moves, which come while it is, look at the window.
    const QEvent::Type type = evenement->type();
    if (objet != vueNature_ ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    QTreeWidget* nature = fenetre_.ListViewNature;
    if (!nature) return false;
    if (evenement->type() == QEvent::MouseButtonPress) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        QTreeWidgetItem* item = nature->itemAt(souris->position().toPoint());
        // Only a left press on an item arms a drag; itemAt gives null over the empty area.
        appuiSurSource_ = souris->button() == Qt::LeftButton && item;
        appuiNature_ = souris->position().toPoint();
        // A left press goes on to the tree, which still has to select the item and see double
        // clicks.
        if (souris->button() != Qt::RightButton) return false;
        if (item) nature->setCurrentItem(item);
        FrmMain::ListViewNature_MouseDown(0, souris->button());
        return true;
    }
    if (evenement->type() == QEvent::MouseMove) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        // A press that trembles is not a drag: with a threshold of 10 pixels, a move of 4 across
        // and 3 down (7) is ignored, 6 and 5 (11) starts one.
        if (!appuiSurSource_ || !(souris->buttons() & Qt::LeftButton) ||
            (souris->position().toPoint() - appuiNature_).manhattanLength() <
                QApplication::startDragDistance())
            return false;
        // Disarmed before the handler runs, so that further moves of the same press cannot start a
        // second drag.
        appuiSurSource_ = false;
        FrmMain::ListViewNature_OLEStartDrag(0);
        return true;
    }
    if (evenement->type() == QEvent::MouseButtonRelease) appuiSurSource_ = false;
    return false;
}

FenetreListes* FenetreDesListes() {
    static QPointer<FenetreListes> listes;
    Frm_Main* f = FenetreFrmMain();
    if (!f) return nullptr;
    // The QPointer empties itself when the window destroys the object. An object already among the
    // window's children is taken up before a new one is made.
    if (!listes || &listes->Fenetre() != f) {
        listes = f->findChild<FenetreListes*>(QString(), Qt::FindDirectChildrenOnly);
        if (!listes) listes = new FenetreListes(*f);
    }
    listes->ConnecteBoites();
    return listes;
}
