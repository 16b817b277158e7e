/*
 * Unregisters the program, taking a result of 0 as the refusal to report, and clears
 * HandleZEDOvuda last because the report still reads it.
 */
#include "audio/fermeture_carte.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"

void LibereOutilsCarte() {
    if (ZEDOvudaDisponible && HandleZEDOvuda) {
        RetourTOOL = HandleZEDOvuda->TOOLUnregister();
        if (RetourTOOL != 0)
            ZEDOvudaDisponible = false;
        else
            GestionErreurZEDOvuda(-1, QStringLiteral("FrmMain:Form_Unload"), QStringLiteral("TOOLUnregister"),
                                  false, true);
    }
    HandleZEDOvuda = nullptr;
}
