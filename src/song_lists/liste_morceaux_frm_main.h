#pragma once
// The main window's song list (member 0 of ListViewMorceaux) and outside files list (member 1): a fill
// begun and finished, rows coloured by nature, sorting on a header click, the press that shows a
// song's broadcast history, the drag of a song or of a file out of the lists, and drops on them.

#include <QString>
#include <Qt>
#include <cstdint>

class ListeMorceaux;
class QMimeData;

namespace Listes {

// The columns of the song list: 0 the title (the item text), then the sub-items.
namespace ColMorceau {
constexpr int Titre = 0, Duree = 1, Artiste = 2, Creation = 3, Modification = 4, Id = 5;
}

// The list of that member, nullptr while there is no main window.
ListeMorceaux* ListViewMorceaux(int16_t membre);

// Begins a fill: no row, the title header "Titre", the lists' text size. Nothing while closing.
void ListeMorceauxClear();
// Finishes a source listing: "Titre (n)", the free width given to the column the selector's mode
// shows, "Id" kept at 0, rows coloured.
void ListeMorceauxApresRemplissage();
// Gives every row the text colour of its song's nature (a colour slot at 0 leaves the row as it is).
// Nothing while closing.
void GestionCouleurLigneMorceaux();
// Sorts the list of that member on a key (0 the title, n sub-item n); with inverse, a key clicked again
// toggles the order and a new key sorts ascending. Sorting then stays on.
void TriColonneListView(int16_t liste, int16_t colonne, bool inverse);

// The list's events (member, a column position from 1, a row under the pointer or -1).
void ListViewMorceaux_ColumnClick(int16_t Index, int colonne);
void ListViewMorceaux_MouseDown(int16_t Index, Qt::MouseButton bouton, int ligne);
void ListViewMorceaux_OLEStartDrag(int16_t Index);
bool ListViewMorceaux_OLEDragOver(int16_t Index, const QMimeData& donnees);
void ListViewMorceaux_OLEDragDrop(int16_t Index, const QMimeData& donnees);

// The first row showing the song code gets the duration text and the title; later rows with the same
// code are left as they are (the duration bookkeeping, when a song's real duration is stored).
void MAJLigneListeMorceaux(const QString& codeMorceau, const QString& texteDuree, const QString& titre);

} // namespace Listes
