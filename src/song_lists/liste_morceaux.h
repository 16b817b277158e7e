#pragma once
// The song list as one component: a list view (report view, one row selected at a time) showing the
// rows of its window's model, with the list's events handed to the window that owns it: a header
// click, a press on a row, the start of a drag of the current row, and drops. Both members of the main
// window's list (the song list and the outside files list) and the duration search's list are such
// components; each window keeps its own rules for these events.

#include "song_lists/modele_liste_morceaux.h"

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <vector>

class QMimeData;
class QTreeView;

// What a list asks of the window that owns it. Member: the list's place in its window's array.
class ProprietaireListeMorceaux {
public:
    virtual ~ProprietaireListeMorceaux() = default;
    // A click on a column header; colonne counts from 1.
    virtual void ListViewMorceaux_ColumnClick(int16_t membre, int colonne) = 0;
    // A mouse button pressed on the list; ligne is the row under the pointer, -1 when none.
    virtual void ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) = 0;
    // A drag of the current row starts (the row pressed).
    virtual void ListViewMorceaux_OLEStartDrag(int16_t membre) = 0;
    // Whether a drag passing over the list may be dropped on it, and the drop.
    virtual bool ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) = 0;
    virtual void ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) = 0;
};

class ListeMorceaux : public QObject {
    Q_OBJECT
public:
    // The view is the window's; the component gives it the model (owned by the component, itself a
    // child of the window's object that creates it).
    ListeMorceaux(QTreeView* vue, int16_t membre, std::vector<ColonneListe> colonnes,
                  ProprietaireListeMorceaux& proprietaire, QObject* parent);

    ModeleListeMorceaux& Modele() { return modele_; }
    const ModeleListeMorceaux& Modele() const { return modele_; }
    QTreeView* Vue() const { return vue_; }
    int16_t Membre() const { return membre_; }

    // The current row, -1 when none; whether a row is selected.
    int LigneCourante() const;
    void DefinitLigneCourante(int ligne);
    bool Selectionnee(int ligne) const;
    // The row at a point of the view's rows (viewport pixels), -1 when none.
    int LigneA(QPoint point) const;

    // The list's width and a column's width (from 0), in twips.
    int32_t Largeur() const;
    int32_t LargeurColonne(int colonne) const;
    void DefinitLargeurColonne(int colonne, int32_t twips);
    // The text size of the list, in points (a value below 1 leaves it).
    void DefinitTaillePolice(double points);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QTreeView* vue_;
    int16_t membre_;
    ProprietaireListeMorceaux& proprietaire_;
    ModeleListeMorceaux modele_;
    // Where the left button went down on a row, for the drag that may follow.
    QPoint appui_;
    QObject* vuePort_ = nullptr; // the view's viewport, whose presses and moves are watched
    bool appuiSurLigne_ = false;
};
