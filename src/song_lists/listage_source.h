#pragma once
// The songs of the source list's selected item listed in the song list: the songs of a category or of a
// first artist (by their key), of a date window (the whole songs file in code order, kept by one date),
// or a saved search list's evaluation. The same listing runs when a source item is dropped on the song
// list and after the song editor has saved a song. Also the right click on a search list (its menu) and
// the drag of a source item.

#include <QString>
#include <Qt>
#include <cstdint>

namespace Listes {

// The drag payload of a source item (its code, UTF-8).
inline const QString TypeGlisserSource = QStringLiteral("application/x-velmora-source");

// The code of the source item being dragged; set when its drag starts, used and cleared by a drop on the
// song list, forgotten when the drag ends.
inline QString SourceGlisseeId;
// The code of the search list last right-clicked: the search-list menu's "Modifier la liste de
// recherche..." opens it.
inline QString CodeListeMenu;

// Lists the selected source item's songs (a fill: it keeps the one-fill rule). Index: the source list's
// member, always 0.
void ListViewNature_DblClick(int16_t Index);
// A mouse button pressed on the source list (the item under it already selected).
void ListViewNature_MouseDown(int16_t Index, Qt::MouseButton Button);
// A drag of the selected source item starts, and runs to its end.
void ListViewNature_OLEStartDrag(int16_t Index);

} // namespace Listes
