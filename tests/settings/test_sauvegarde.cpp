// The copy of the settings folder into the computer's backup folder after a save.

#include "fixture_setup.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_settings.h"
#include "platform/profile/whole_file.h"
#include "support/processus_enfant.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Copies the files of the settings folder into a backup folder under the configuration folder,
// named after the computer's name and address. Poste fills those two fields, and SaveSettingsBkp
// takes the target from them, so Poste has to come first. The tests use Windows-style paths, which
// racine maps to real ones under the test's root.
const QString kSettings = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\");

class Sauvegarde : public TestSetup {
protected:
    void Poste(const QString& nom, const QString& adresse) {
        s().TexteComputerNameAdresse[0].DefinitTexte(nom);
        s().TexteComputerNameAdresse[1].DefinitTexte(adresse);
    }
};

TEST_F(Sauvegarde, CopiesEveryFileOfTheSettingsFolderButNotItsFolders) {
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "[General_Out]\r\nNoStation=2\r\n");
    racine.EcritFichier(kSettings + "ZQ3_Rotalier_FluxWeb.Ini", "[Flux]\r\nActif=1\r\n");
    racine.EcritFichier(kSettings + "Ancien\\vieux.Ini", "x");
    Poste("STUDIO2", "192.168.10.21");
    s().SaveSettingsBkp();
    const QString bkp = kDossierConfig + "Bkp_STUDIO2_192_168_10_21\\";
    EXPECT_EQ(racine.LitFichier(bkp + "ZQ3_Rotalier.Ini"), "[General_Out]\r\nNoStation=2\r\n");
    EXPECT_TRUE(racine.Existe(bkp + "ZQ3_Rotalier_FluxWeb.Ini"));
    EXPECT_FALSE(racine.Existe(bkp + "Ancien"));
}

TEST_F(Sauvegarde, ASecondSaveReplacesTheCopiesAndKeepsThoseOfDeletedFiles) {
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "un");
    racine.EcritFichier(kSettings + "ZQ3_Rotalier_Mail.Ini", "courrier");
    Poste("STUDIO2", "10.0.0.2");
    s().SaveSettingsBkp();
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "deux");
    // A deletion in the settings isn't carried over to the backup: the next save replaces the main
    // file's copy but leaves the one of the deleted file.
    QFile::remove(racine.Natif(kSettings + "ZQ3_Rotalier_Mail.Ini"));
    s().SaveSettingsBkp();
    const QString bkp = kDossierConfig + "Bkp_STUDIO2_10_0_0_2\\";
    EXPECT_EQ(racine.LitFichier(bkp + "ZQ3_Rotalier.Ini"), "deux");
    EXPECT_EQ(racine.LitFichier(bkp + "ZQ3_Rotalier_Mail.Ini"), "courrier");
}

TEST_F(Sauvegarde, TwoStudiosOfTheBaseKeepTwoBackups) {
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "studio");
    Poste("STUDIO1", "10.0.0.1");
    s().SaveSettingsBkp();
    // The leading space is trimmed and the empty address leaves a bare trailing underscore, giving
    // Bkp_STUDIO2_. The two names keep one studio's copy from overwriting the other's.
    Poste(" STUDIO2", "");
    s().SaveSettingsBkp();
    EXPECT_TRUE(racine.Existe(kDossierConfig + "Bkp_STUDIO1_10_0_0_1\\ZQ3_Rotalier.Ini"));
    EXPECT_TRUE(racine.Existe(kDossierConfig + "Bkp_STUDIO2_\\ZQ3_Rotalier.Ini"));
}

TEST_F(Sauvegarde, CopiesOnlyTheSettingsFilesNotTheirWritersTemporariesAndLocks) {
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "[General_Out]\r\nNoStation=2\r\n");
    // The temporary name is built with the running process's own id, so the file stands for a
    // write in progress, cut off in the middle of a key.
    const QString enCours = profile::TemporaryNameOf("ZQ3_Rotalier.Ini", QCoreApplication::applicationPid());
    racine.EcritFichier(kSettings + enCours, "[General_Out]\r\nNoSt");
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini.lock", "");
    racine.EcritFichier(kSettings + "Notes.txt", "gardees");
    Poste("STUDIO2", "10.0.0.2");
    s().SaveSettingsBkp();
    // The copies are made behind the save.
    AttendEcrituresIni();
    const QString bkp = kDossierConfig + "Bkp_STUDIO2_10_0_0_2\\";
    // QDir lists the real directory, so the wait above must come first. Hidden files are included
    // so that a hidden temporary or lock would show up. Notes.txt is expected because files are
    // excluded as temporaries or locks, not for lacking the .Ini extension.
    EXPECT_EQ(QDir(racine.Natif(bkp)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Notes.txt", "ZQ3_Rotalier.Ini"}));
    EXPECT_EQ(racine.LitFichier(bkp + "ZQ3_Rotalier.Ini"), "[General_Out]\r\nNoStation=2\r\n");
}

TEST_F(Sauvegarde, WhatAKilledBackupLeftIsClearedByTheNextBackupAndAtStart) {
    racine.EcritFichier(kSettings + "ZQ3_Rotalier.Ini", "un");
    Poste("STUDIO2", "10.0.0.2");
    const QString bkp = kDossierConfig + "Bkp_STUDIO2_10_0_0_2\\";
    const QString autre = kDossierConfig + "Bkp_STUDIO3_10_0_0_3\\";
    // The id of a process that has ended marks the file as a leftover that no writer will finish,
    // unlike a temporary of a live process.
    const QString laisse = profile::TemporaryNameOf("ZQ3_Rotalier.Ini", ProcessusTermine());
    racine.EcritFichier(bkp + laisse, "u");
    racine.EcritFichier(autre + laisse, "u");
    s().SaveSettingsBkp();
    EXPECT_FALSE(racine.Existe(bkp + laisse));
    EXPECT_EQ(racine.LitFichier(bkp + "ZQ3_Rotalier.Ini"), "un");
    EXPECT_TRUE(racine.Existe(autre + laisse)); // not this backup's folder
    // The settings window's set-up at start clears every backup folder of the configuration.
    s().InitGeneral();
    EXPECT_FALSE(racine.Existe(autre + laisse));
}

} // namespace
