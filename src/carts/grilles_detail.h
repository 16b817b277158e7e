#pragma once
// The working tables that the detail window shows, by their grid number: 0 the cart table, 1 the
// digital I/O card's contact table, 2 the running order, 3 the Axia node's and 4 the Wheatstone link's
// contact tables. They live for the whole run, shown or not.

#include "foundation/grille.h"

constexpr int NombreGrillesDetail = 5;

// Grid 0 is Tableur(). A number outside 0 to 4 is refused with error 340 (no such control element).
Grille& GrilleDetail(int index);

// Puts grids 1 to 4 back as at start (the cart table has its own reset).
void RemetGrillesDetailAZero();
