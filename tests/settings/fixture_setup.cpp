/*
 * Puts a settings store in a known state for each test and runs its load. A static object
 * registers the reset of the program-wide values; SetUp then builds on that clean state with the
 * doubles, the key folder and the site file. A test writes its keys before calling Charge, which
 * reads them.
 */
#include "fixture_setup.h"

#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "settings/secret_ftp.h"
#include "settings/tables_setup.h"
#include "support/remise_a_zero.h"

namespace {

// The settings subsystem's program-wide values, as at start.
EnregistreRemise remiseSetup([] {
    RemiseAZeroSetup();
    NbTranchesPipe = {};
    SansPipeDirectX = false;
    NoStationBase = {};
    RefreshAutoActif = {};
    RefreshAutoHeure = {};
    DirectXRecorder = {};
    PCXRecorder = {};
    EntreesGPIOP8R8.fill({});
    EntreesGPIOAxia.fill({});
    EntreesGPIOWheatstone.fill({});
    TraceGPIOAxia = false;
    ComboBanqueEnMAJ = false;
    DefinitDossierCleSecrets({});
});

} // namespace

void TestSetup::SetUp() {
    TestAvecRacine::SetUp();
    voisins.Installe();
    // Set after the base class's SetUp, because the registered reset clears this folder.
    DefinitDossierCleSecrets(dossierCle.path());
    DossiersConfigStation[0] = kDossierConfig;
    racine.CreeDossier(kDossierConfig);
    // The site's one base keeps its configuration in kDossierConfig; the desktop advice was given.
    EcritureIni(kFichierSite, QStringLiteral("Site"), QStringLiteral("Dossier_Config_Global"),
                kDossierConfig);
    EcritureIni(kFichierSite, QStringLiteral("ThemeWindows"), QStringLiteral("Msg"), QStringLiteral("1"));
}

void TestSetup::TearDown() {
    TestAvecRacine::TearDown();
}

QString TestSetup::FichierPrincipal() {
    return NomFichierSettings();
}

void TestSetup::EcritPrincipal(const QByteArray& texte) const {
    racine.EcritFichier(FichierPrincipal(), texte);
}

void TestSetup::Ecrit(const QString& section, const QString& cle, const QString& valeur) {
    EcritureIni(FichierPrincipal(), section, cle, valeur);
}

void TestSetup::Charge() {
    // While this is up, the actions started by filling the controls do not mark the settings as
    // changed.
    s().SetupEnChargement = true;
    s().CreationDesObjets();
    s().InitGeneral();
    s().InitSettings();
    s().SetupEnChargement = false;
}
