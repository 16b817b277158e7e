// The station names of the site's system file, and station slot 0's configuration folder.

#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/textes.h"
#include "settings/setup.h"

// An unnamed station shows as "Station " and its number on three digits.
void FrmSetup::InitGeneralStations(Procedure& p) {
    for (int i = 1; i <= 10; ++i)
        p.Etape(50, [&] {
            const QString numero = N2S(i, 3, 0, QStringLiteral("0"));
            QString nom = LectureIni(DossiersConfigStation[0] + QStringLiteral("QB_SYS.ini"),
                                     QStringLiteral("Div_Radio"), QStringLiteral("Station_") + numero, {});
            if (nom.isEmpty()) nom = QStringLiteral("Station ") + numero;
            ComboStation.AjouteItem(nom);
        });
}
