// The settings window's load at start-up: the lists first, then every page from the settings files,
// then the devices that the settings name; the log buffer starts only at its end.

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "settings/cles_setup.h"
#include "settings/fenetre_setup.h"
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

// Without the card the levels are read here (the card's set-up reads them itself): pipes 0 to 3, then
// the record input; each value goes to both channels.
void LitNiveaux() {
    const QString fichier = NomFichierSettings();
    auto lit = [&](const QString& section, const char* cle) {
        return static_cast<float>(Val(LectureIni(fichier, section, QLatin1String(cle), QStringLiteral("0"))));
    };
    auto niveaux = [&](const QString& section) {
        return NiveauxSetup{lit(section, "Digital"), lit(section, "Analog")};
    };
    for (int p = 0; p < 4; ++p)
        Voisin<AudioSetup>().DefinitNiveaux(p, niveaux(cles_setup::Section2("LevelOut_", p)));
    Voisin<AudioSetup>().DefinitNiveaux(-1, niveaux(QStringLiteral("LevelIn_00")));
}

} // namespace

void FrmSetup::Form_Load() {
    Procedure p(QStringLiteral("FrmSetup:Form_Load"), Procedure::Trace::EcranSeul);
    SetupEnChargement = true;
    p.Etape(10, [&] { Caption = QStringLiteral("Options: ") + Voisin<FenetrePrincipaleSetup>().Caption(); });
    // The window's own look and place, when it is shown on this desktop.
    if (auto* fenetre = qobject_cast<FenetreSetup*>(Fenetre)) {
        p.Etape(11, [&] { fenetre->setWindowTitle(Caption); });
        p.Etape(12, [&] { fenetre->ElargitListesPeripheriques(); });
        p.Etape(13, [&] { fenetre->Restyle(); });
        p.Etape(14, [&] { PlaceFenetre(fenetre); });
        p.Etape(15, [&] { FeuillePremierPlan(fenetre, -1); });
    }
    CreationDesObjets();
    InitGeneral();
    p.Etape(30, [&] {
        if (UnPipeSurCarte())
            Voisin<AudioSetup>().InitGeneralZEDOvuda();
        else
            LitNiveaux();
    });
    InitSettings();
    InitSettingsBanque();
    InitSettingsLook();
    InitSettingsFluxWeb();
    p.Etape(40, [&] { Voisin<EnregistreurSetup>().InitSettingsRecorder(); });
    p.Etape(41, [&] { Voisin<ConversionSetup>().InitSettingsConvert(); });
    p.Etape(42, [&] { Voisin<ConversionSetup>().InitRegister(); });
    p.Etape(50, [&] {
        if (!SansPipeDirectX) Voisin<AudioSetup>().InitSortiesDirectX();
    });
    p.Etape(60, [&] { Voisin<LiensGPIO>().OuvreCarteES(); });
    p.Etape(70, [&] { Voisin<LiensReseau>().InitUDP(); });
    SetupModifie = false;
    LogActif = true;
    SetupEnChargement = false;
    // The Axia exchanges are traced from every start, while "Tracer les GPIO Axia", which is not kept,
    // shows unticked: the next click in the log options sets the trace to that item.
    TraceGPIOAxia = true;
}
