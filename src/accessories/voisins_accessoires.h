#pragma once
// What the small windows ask of the main window, which is built on them: one class, answered by the main
// window and installed once at start-up; until then each method logs one line the first time and does
// nothing.

#include "foundation/voisins.h"

class FenetreAccessoires {
public:
    virtual ~FenetreAccessoires() = default;
    // Enter in the start box: its selected cart started as a click on its play image would, and the
    // selection moved to the next entry.
    virtual void StartBox();
};
