// The settings window's load at start-up: the lists first, then every page from the settings files,
// then the devices that the settings name; the log buffer starts only at its end.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/voisins_setup.h"

namespace {

// The sound card is set up before the settings load when a pipe is stored on it (the default).
bool UnPipeSurCarte() {
    const QString fichier = NomFichierSettings();
    for (int p = 0; p < 4; ++p)
        if (LectureIni(fichier, QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_Nature").arg(p),
                       "2") == u'2')
            return true;
    return false;
}

} // namespace

void FrmSetup::Form_Load() {
    Procedure p(QStringLiteral("FrmSetup:Form_Load"));
    SetupEnChargement = true;
    CreationDesObjets();
    InitGeneral();
    p.Etape(30, [&] {
        if (UnPipeSurCarte()) Voisins().audio->InitGeneralZEDOvuda();
    });
    InitSettings();
    InitSettingsBanque();
    InitSettingsLook();
    InitSettingsFluxWeb();
    p.Etape(40, [&] { Voisins().pages->InitSettingsRecorder(); });
    p.Etape(41, [&] { Voisins().pages->InitSettingsConvert(); });
    p.Etape(42, [&] { Voisins().pages->InitRegister(); });
    p.Etape(50, [&] {
        if (!SansPipeDirectX) Voisins().audio->InitSortiesDirectX();
    });
    p.Etape(60, [&] { Voisins().gpio->OuvreCarteES(); });
    p.Etape(70, [&] { Voisins().reseau->InitUDP(); });
    SetupModifie = false;
    LogActif = true;
    // The Axia exchanges are traced from every start: the log options show it.
    p.Etape(80, [&] { ListeOptionsLog.DefinitSelectionne(3, true); });
    SetupEnChargement = false;
    TraceGPIOAxia = true;
}
