#pragma once
// Songs dropped on the main window's labels: a label that takes a song dragged from a song list
// accepts the drag while it passes over it, and on the drop calls the handler with the control's
// index, as a control array's OLEDragDrop would. Other drags (carts, files, running-order lines) are
// not taken.

#include <cstdint>
#include <functional>

class QWidget;

void DepotMorceauSurControle(QWidget* controle, std::function<void(int16_t index)> depot, int16_t index);
