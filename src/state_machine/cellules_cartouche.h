#pragma once
// The cart table's cells as the state machine reads them: a cell's text, its leading number (a blank
// or non-numeric cell reads 0), and a write.

#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"

#include <QString>

namespace Machine {

inline QString Cellule(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne);
}
inline double Nombre(int ligne, int colonne) {
    return Val(Cellule(ligne, colonne));
}
inline int16_t Entier(int ligne, int colonne) {
    return static_cast<int16_t>(Nombre(ligne, colonne));
}
inline void Ecrit(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

} // namespace Machine
