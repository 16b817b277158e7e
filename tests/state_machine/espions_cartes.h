#pragma once
// Spies on the cart loading's hooks, kept apart from the audio tables (both name a pipe's output
// type, so no file includes both).

#include <QStringList>

// The cart buttons' actions land in `appels` as "Bouton(cart,code)"; the bank store does nothing.
void EspionneBoutons(QStringList& appels);
// The bank on the wall.
void BanqueSurLeMur(int banque);
