#pragma once
// Small readers of the cart table shared by the cart procedures that follow a playing cart: cells by
// row and column, numbers as the table's text reads, and the row that holds a pipe's stream.

#include <QString>
#include <cstdint>

namespace lignes {

QString Cel(int lig, int col);
void Ecrit(int lig, int col, const QString& texte);
// The cell as a number rounded to a whole value (half to even); an empty cell reads 0.
int32_t Nb(int lig, int col);
// The first cart row whose pipe and stream cells are those numbers as text; 0 when none.
int LigneFlux(int16_t pipe, int16_t flux);
// Column 9 says that the cart plays ("3" card, "13" player).
bool Joue(int lig);
// The stream's position now heard on a player-control pipe, ms (by the control's version).
int32_t PositionPlayer(int16_t pipe, int16_t flux);

} // namespace lignes
