// The station names of the site's system file, and the configuration folders of the station slots.

#include "foundation/catalogue_messages.h"
#include "foundation/config_site.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/textes.h"
#include "settings/setup.h"

// Slot 0 is the configuration folder of the base in use. With a single base every station slot that
// names no folder of its own shares it; with several, an empty slot stays empty.
void FrmSetup::InitGeneralDossiersConfig(Procedure& p) {
    QString fichierSite;
    int16_t bases = 0;
    p.Etape(30, [&] {
        fichierSite = DetermineDossierConfig();
        bases = DetermineDossierConfig_Bases_Nombre(fichierSite);
        DossiersConfigStation[0] = DetermineDossierConfig_Fichier(fichierSite, 1);
    });
    p.Etape(35, [&] { NettoieSauvegardes(); });
    p.Etape(40, [&] {
        if (bases > 1) return;
        for (int slot = 1; slot < 4; ++slot)
            if (DossiersConfigStation[slot].trimmed().isEmpty())
                DossiersConfigStation[slot] = DossiersConfigStation[0];
    });
}

// An unnamed station shows as the catalogue's "Station " and its number on three digits.
void FrmSetup::InitGeneralStations(Procedure& p) {
    for (int i = 1; i <= 10; ++i)
        p.Etape(50, [&] {
            const QString numero = N2S(i, 3, 0, QStringLiteral("0"));
            QString nom = LectureIni(DossiersConfigStation[0] + QStringLiteral("QB_SYS.ini"),
                                     QStringLiteral("Div_Radio"), QStringLiteral("Station_") + numero, {});
            if (nom.isEmpty()) nom = TexteMessageNumero(QStringLiteral("Divers00"), 1) + numero;
            ComboStation.AjouteItem(nom);
        });
}
