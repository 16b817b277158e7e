#pragma once
// The song lists' part of the main window, made the first time the lists are used and destroyed with
// the window: the song list and the outside files list as song-list components (the window's two
// ListViewMorceaux views), the sort key of the last header click, and the bindings of the source list,
// the folder list and the two search boxes to their handlers.

#include "song_lists/liste_morceaux.h"

#include <QObject>
#include <QPoint>
#include <array>
#include <memory>

class Frm_Main;

class FenetreListes : public QObject, public ProprietaireListeMorceaux {
    Q_OBJECT
public:
    explicit FenetreListes(Frm_Main& fenetre);

    Frm_Main& Fenetre() const { return fenetre_; }
    // Member 0 the song list, 1 the outside files list.
    ListeMorceaux& Liste(int16_t membre) { return *listes_.at(static_cast<size_t>(membre == 1 ? 1 : 0)); }

    // The sort key of the last header click, shared by both members; 0 when the window is made.
    int16_t DerniereColonneTriee = 0;

    // The search boxes of the left column, bound once they exist.
    void ConnecteBoites();

    void ListViewMorceaux_ColumnClick(int16_t membre, int colonne) override;
    void ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) override;
    void ListViewMorceaux_OLEStartDrag(int16_t membre) override;
    bool ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) override;
    void ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void PrepareListeNature();

    Frm_Main& fenetre_;
    std::array<std::unique_ptr<ListeMorceaux>, 2> listes_;
    bool boitesConnectees_ = false;
    QPoint appuiNature_;
    QObject* vueNature_ = nullptr; // the source list's viewport, whose presses start a menu or a drag
    bool appuiSurSource_ = false;
};

// The main window's, made on first use; nullptr while there is no main window.
FenetreListes* FenetreDesListes();
