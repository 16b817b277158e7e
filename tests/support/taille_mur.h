#pragma once
// The wall's size as the settings window gives it: its column and line lists filled as the settings
// load fills them (1 to 4 columns, 1 to 8 lines), then the choice made.

#include "settings/setup.h"

inline void DefinitTailleMur(int colonnes, int lignes) {
    FrmSetup& s = ::Setup();
    s.ComboNbTranches.Vide();
    s.ComboNbCartouchesParTranche.Vide();
    for (int n = 1; n <= 8; ++n) {
        if (n <= 4) s.ComboNbTranches.AjouteItem(QString::number(n));
        s.ComboNbCartouchesParTranche.AjouteItem(QString::number(n));
    }
    s.ComboNbTranches.DefinitListIndex(colonnes - 1);
    s.ComboNbCartouchesParTranche.DefinitListIndex(lignes - 1);
}
