#pragma once
// What the wall's mouse and its drops call of the main window's menus and the running order. The main window
// binds these at start-up; until then each does nothing (the running-order drop and the incident menu have a
// small built-in form), and tests put recording doubles or the real procedures in.

#include <QString>
#include <cstdint>
#include <functional>

class QMenu;
class QPoint;

namespace Mur {

// ---- Main window menus ---------------------------------------------------------------------------
// The cart menu's entries, put into the menu about to pop up for the cart (the main window's menus
// own them). The menu pops up only when it holds an entry.
inline std::function<void(QMenu& menu, int16_t cartouche)> PrepareMenuCartouche;
// The incident list's menu at a screen point; without it the wall pops up its one entry itself.
inline std::function<void(const QPoint& ecran)> AfficherMenuIncidents;

// ---- Running order -------------------------------------------------------------------------------
// The dragged running-order line dropped on a cart; without it the wall loads the line itself.
inline std::function<void(int16_t cartouche)> DragDropConducteur;

} // namespace Mur
