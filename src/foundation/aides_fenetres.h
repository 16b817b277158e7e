#pragma once
// Small helpers that any window uses: the hourglass pointer and the widening of a combo box's list.

#include <cstdint>

class QComboBox;
class QWidget;

// The window's pointer becomes the hourglass, and pending events run once so that it shows.
void SablierOn(QWidget* fenetre);
// The window's pointer goes back to the default.
void SablierOff(QWidget* fenetre);

// Widens and/or lengthens a combo box's drop-down list. Mode 0 widens only, 1 lengthens only (30 items
// tall), any other both. The width is the combo box's own times 1.5 (facteur 0), 1.75 (1), 2, 3 or 4;
// any other factor keeps it.
void ExpandCombo(QComboBox* combo, int32_t mode, int32_t facteur);
