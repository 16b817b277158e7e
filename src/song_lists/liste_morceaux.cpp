/*
 * Turns a plain tree view into a flat song list and hands its user's gestures to the owning
 * window. The constructor puts the model into the view and installs an event filter on the
 * viewport; from then on presses, drags and drops pass through that filter, which calls the owner
 * with the list's member number. Rows are the view's rows, with -1 for none, and widths are
 * exchanged in twips while the view works in pixels.
 */
#include "song_lists/liste_morceaux.h"

#include "foundation/aides_fenetres.h"
#include "foundation/vb.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

ListeMorceaux::ListeMorceaux(QTreeView* vue, int16_t membre, std::vector<ColonneListe> colonnes,
                             ProprietaireListeMorceaux& proprietaire, QObject* parent)
    : QObject(parent), vue_(vue), membre_(membre), proprietaire_(proprietaire), modele_(std::move(colonnes)) {
    // The model goes in before the column widths are set: the header has no sections to size until
    // it knows the columns.
    vue_->setModel(&modele_);
    vue_->setRootIsDecorated(false);
    vue_->setItemsExpandable(false);
    vue_->setUniformRowHeights(true);
    vue_->setSelectionMode(QAbstractItemView::SingleSelection);
    vue_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vue_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue_->setSortingEnabled(false); // the window sorts, through the model, on a header click
    vue_->setAcceptDrops(true);
    vue_->viewport()->setAcceptDrops(true);
    QHeaderView* entete = vue_->header();
    entete->setStretchLastSection(false);
    entete->setSectionsClickable(true);
    entete->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < modele_.NbColonnes(); ++c)
        DefinitLargeurColonne(c, modele_.Colonne(c).largeur);
    // Qt counts sections from 0 and the owner counts columns from 1, so a click on the first
    // header arrives as 1.
    connect(entete, &QHeaderView::sectionClicked, this,
            [this](int section) { proprietaire_.ListViewMorceaux_ColumnClick(membre_, section + 1); });
    vuePort_ = vue_->viewport();
    vuePort_->installEventFilter(this);
}

int ListeMorceaux::LigneCourante() const {
    const QModelIndex i = vue_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListeMorceaux::DefinitLigneCourante(int ligne) {
    if (ligne < 0 || ligne >= modele_.NbLignes()) return;
    // A row of the fill running is shown to the view first.
    modele_.Annonce();
    // With single selection by rows, making a cell current also selects its whole row, which is
    // what Selectionnee then reports.
    vue_->setCurrentIndex(modele_.index(ligne, 0));
}

bool ListeMorceaux::Selectionnee(int ligne) const {
    // The result of LigneCourante can be passed straight in: -1 answers false.
    return ligne >= 0 && vue_->selectionModel() &&
           vue_->selectionModel()->isRowSelected(ligne, QModelIndex());
}

int ListeMorceaux::LigneA(QPoint point) const {
    const QModelIndex i = vue_->indexAt(point);
    return i.isValid() ? i.row() : -1;
}

int32_t ListeMorceaux::Largeur() const {
    return PixelsVersTwips(vue_->width());
}

int32_t ListeMorceaux::LargeurColonne(int colonne) const {
    return PixelsVersTwips(vue_->columnWidth(colonne));
}

void ListeMorceaux::DefinitLargeurColonne(int colonne, int32_t twips) {
    ::DefinitLargeurColonne(vue_, colonne, twips);
}

void ListeMorceaux::DefinitTaillePolice(double points) {
    if (points < 1) return;
    QFont police = vue_->font();
    if (police.pointSizeF() == points) return;
    police.setPointSizeF(points);
    vue_->setFont(police);
}

bool ListeMorceaux::eventFilter(QObject* objet, QEvent* evenement) {
    // Compared with the viewport kept at set-up: while the view is destroyed, its viewport still sends
    // events here, and the view is no longer whole enough to be asked for it.
    if (objet != vuePort_) return false;
    switch (evenement->type()) {
    case QEvent::MouseButtonPress: {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        const QPoint point = souris->position().toPoint();
        const int ligne = LigneA(point);
        // Only a left press on a row can lead to a drag; a press on the empty area leaves the flag
        // false, so later moves are left to the view.
        appuiSurLigne_ = souris->button() == Qt::LeftButton && ligne >= 0;
        appui_ = point;
        // The owner hears of the press before the view handles it, so the row passed may not be
        // the current one yet.
        proprietaire_.ListViewMorceaux_MouseDown(membre_, souris->button(), ligne);
        return false; // the view still selects the row pressed
    }
    case QEvent::MouseMove: {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        if (!appuiSurLigne_ || !(souris->buttons() & Qt::LeftButton)) return false;
        // The distance is the sum of both axes: with a threshold of 10, moving 6 right and 4 down
        // is enough to start.
        if ((souris->position().toPoint() - appui_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Lowered before the owner is called, so that one press starts at most one drag however
        // many moves follow.
        appuiSurLigne_ = false;
        proprietaire_.ListViewMorceaux_OLEStartDrag(membre_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        appuiSurLigne_ = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* glisser = static_cast<QDragMoveEvent*>(evenement);
        if (glisser->mimeData() && proprietaire_.ListViewMorceaux_OLEDragOver(membre_, *glisser->mimeData()))
            glisser->acceptProposedAction();
        else
            glisser->ignore();
        // Handled here whether accepted or not, so that the view's own drop rules cannot change
        // the owner's answer.
        return true;
    }
    case QEvent::Drop: {
        auto* depot = static_cast<QDropEvent*>(evenement);
        if (!depot->mimeData()) return true;
        depot->acceptProposedAction();
        proprietaire_.ListViewMorceaux_OLEDragDrop(membre_, *depot->mimeData());
        return true;
    }
    default:
        return false;
    }
}
