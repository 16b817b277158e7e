// What the foundation reads from the settings in the running program: the program started on the demo
// station as its main starts it, then the restart path's wait taken from the settings' "RebootTempo",
// and the log header's address taken from the settings window's address box; the registry's keys that
// the start reads.

#include "foundation/dossiers.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "main_window/station_chargement.h"
#include "platform/registry/registry.h"
#include "settings/setup.h"
#include "support/doublures.h"

#include <QFile>

namespace {

TEST_F(ChargementStationTest, TheRestartWaitsAsTheSettingsSay) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("Windows"), QStringLiteral("RebootTempo"),
                            QStringLiteral("4500")));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    ApplicationTerminate(true);
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_TRUE(
        racine.LitFichier("C:\\xdg\\autostart\\Velmora - Rotalier.desktop").contains(" /Wait=4500\n"));
}

TEST_F(ChargementStationTest, TheLogHeaderShowsTheAddressOfTheSettingsWindow) {
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    FrmSetup& s = ::Setup();
    EXPECT_EQ(s.TexteComputerNameAdresse[1].Texte(), GetHostName()) << "filled by the start";
    QString aujourdhui;
    TraceLogForce(aujourdhui);
    const auto entete = [&](const QString& date) {
        const QStringList lignes =
            QString::fromLatin1(racine.LitFichier(DossierLog + date + QStringLiteral(".Log")))
                .split(QStringLiteral("\r\n"));
        return lignes.size() > 5 ? lignes[5] : QString();
    };
    EXPECT_TRUE(entete(aujourdhui).endsWith(QStringLiteral(" |") + GetHostName()))
        << "the start's header: " << entete(aujourdhui).toStdString();
    // The box as the operator may correct it: the next day's header says what it shows.
    s.TexteComputerNameAdresse[1].DefinitTexte(QStringLiteral("192.0.2.44"));
    Horloge_().maintenant = Horloge_().maintenant.addDays(1);
    TraceLog(-1, -1, -1, QStringLiteral("le lendemain"), false, false);
    QString date;
    TraceLogForce(date);
    EXPECT_TRUE(entete(date).endsWith(QStringLiteral(" |192.0.2.44"))) << entete(date).toStdString();
}

TEST_F(ChargementStationTest, TheStartsRegistryReadsCreateTheirKey) {
    // A machine whose registry holds nothing yet.
    QFile::remove(FichierRegistre());
    ASSERT_FALSE(QFile::exists(FichierRegistre()));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    // The desktop theme's key, read by the log header, the configuration lookup and the start, is
    // created by the first read, with no values.
    const QByteArray registre = racine.LitFichier(QStringLiteral("Registre.ini"));
    EXPECT_TRUE(registre.contains("[HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n"))
        << registre.toStdString();
    EXPECT_FALSE(registre.contains("ThemeActive")) << registre.toStdString();
    QString lu = QStringLiteral("avant");
    EXPECT_EQ(Reg_GetValue(registry::HKEY_CURRENT_USER,
                           QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                           QStringLiteral("ThemeActive"), lu),
              0);
    EXPECT_EQ(lu, QString());
}

} // namespace
