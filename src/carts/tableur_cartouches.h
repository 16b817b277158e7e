#pragma once
// The cart table: one row of text cells per cart, addressed everywhere by row and column number. Row 0
// is the header row; cart index i (0 to 31) lives in row i + 1 whatever the wall's size. Every cart
// operation reads and writes it cell by cell; the detail window only shows it.

#include "foundation/colonnes_cartouches.h"
#include "foundation/grille.h"

#include <cstdint>

class TableurCartouches : public Grille {
    Q_OBJECT
public:
    static constexpr int NombreCartouches = 32;
    static constexpr int NombreColonnes = 78;

    TableurCartouches();

    // The row of a cart index (0 to 31).
    static constexpr int Ligne(int indexCartouche) { return indexCartouche + 1; }
    // A flag cell: set when it reads as the number 1 ("0" and the empty text are cleared).
    bool Drapeau(int ligne, int colonne) const;
};

// The program's one cart table. Until InitGeneralTableurCartouches has run it is an empty grid.
TableurCartouches& Tableur();

// Creates the cart table: 1 + 32 rows of 78 columns, the headers, the widths and the cart rows' colours.
// Each statement is guarded: one that fails is reported and the next one runs.
void InitGeneralTableurCartouches();

// Header text and width in twips of each column.
struct ColonneTableur {
    const char16_t* entete;
    int16_t largeur;
};
extern const ColonneTableur ColonnesTableurCartouches[TableurCartouches::NombreColonnes];

// Puts the table back as before its creation.
void RemetTableurCartouchesAZero();
