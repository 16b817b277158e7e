#pragma once
// The song lists' panel in the main window's left column: the song-source selector (kept as a plain
// value, ComboNature, shown by its widget), the source list, the folder list of a browsed drive, the
// song list and the outside files list (the two ListViewMorceaux views, each with its song-list
// component), the two search boxes and the outside files' pattern. The song lists own the widgets and
// bind their events; the main window makes the panel in its column and moves the widgets where the
// column's layout put them.

#include "foundation/controles.h"
#include "song_lists/liste_morceaux.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeView;
class QTreeWidget;
struct ColonneGaucheMur;

class PanneauListes : public QObject, public ProprietaireListeMorceaux {
    Q_OBJECT
public:
    // The selector, the lists and their components, made in the column (which owns them and the
    // panel). The search boxes come with the column's bars (CreeBoitesRecherche).
    explicit PanneauListes(QWidget* colonne);
    // The window the column is in (the busy pointer's).
    QWidget* Fenetre() const;

    // The two search boxes (the artist box over the title box, shown only while artists are searched),
    // bound to their searches.
    void CreeBoitesRecherche();

    ControleCombo ComboNature;
    QComboBox* WidgetComboNature = nullptr;
    QTreeWidget* ListViewNature = nullptr;
    QListWidget* DirListe = nullptr;
    // The song list (0) and the outside files list (1).
    std::array<QTreeView*, 2> ListViewMorceaux{};
    QLineEdit* TextRechercheDansLaBase = nullptr;
    QLineEdit* TexteRechercheArtiste = nullptr;
    // The outside sound-file list's pattern.
    QString FileListePattern;

    // Member 0 the song list, 1 the outside files list.
    ListeMorceaux& Liste(int16_t membre) { return *listes_.at(static_cast<size_t>(membre == 1 ? 1 : 0)); }

    // The sort key of the last header click, shared by both members; 0 when the panel is made.
    int16_t DerniereColonneTriee = 0;

    void ListViewMorceaux_ColumnClick(int16_t membre, int colonne) override;
    void ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) override;
    void ListViewMorceaux_OLEStartDrag(int16_t membre) override;
    bool ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) override;
    void ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void PrepareListeNature();

    std::array<std::unique_ptr<ListeMorceaux>, 2> listes_;
    QPoint appuiNature_;
    QObject* vueNature_ = nullptr; // the source list's viewport, whose presses start a menu or a drag
    bool appuiSurSource_ = false;
};

// The panel of the main window that exists, nullptr while there is none.
PanneauListes* PanneauDesListes();

// The selector's and the search boxes' places, at every showing of the column.
void MontrePanneauListes(const ColonneGaucheMur& g);
// The lists' places and their columns' widths as the last layout sized them.
void PlacePanneauListes(const ColonneGaucheMur& g);

namespace Listes {

// The keyboard focus to the song-source list (or, while a drive is browsed, the folder list).
void SetFocusOnList();

} // namespace Listes
