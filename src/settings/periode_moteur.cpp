#include "settings/periode_moteur.h"

#include <cstdlib>

int TramesParPeriodeAcceptee(int trames) {
    if (trames <= 0) return TramesParPeriodeDefaut;
    int meilleure = TramesParPeriodePossibles.front();
    for (const int taille : TramesParPeriodePossibles)
        if (std::abs(taille - trames) < std::abs(meilleure - trames)) meilleure = taille;
    return meilleure;
}
