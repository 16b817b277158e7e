/*
 * Checks how a start works out a slot's data, log, sound and advert folders from the system ini
 * file, the texts typed in the settings and the instance number. InitGeneralDossiers(slot) does
 * the work: it fills the global folder variables, makes folders on the disk, moves an older sound
 * layout and logs its choices. The tests set those inputs first, run one or more passes, then look
 * at the globals, the temporary root and the log. A pass reads the ini file afresh, so a test can
 * change a key and run it again.
 */
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "main_window/lignes_demarrage.h"
#include "settings/setup.h"
#include "station/dossiers_station.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QDir>

namespace {

const QString Config = QStringLiteral("C:\\Cfg\\");
const QString Systeme = Config + QStringLiteral("QB_SYS.ini");

// All slots share one configuration folder, so a test may run a pass for another slot without
// further set-up; a test that needs a slot apart changes its entry afterwards.
class DossiersStationTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        for (auto& d : DossiersConfigStation)
            d = Config;
    }
    void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(Systeme, section, cle, valeur));
    }
};

// An instance number and the log folder expected for it when nothing is configured.
struct CasDefauts {
    int instance;
    const char* log;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base, as the fixture already has one.
class DossiersParDefaut : public DossiersStationTest, public ::testing::WithParamInterface<CasDefauts> {};

TEST_P(DossiersParDefaut, WithoutASystemFileEveryFolderTakesItsDefault) {
    NumeroInstance = GetParam().instance;
    InitGeneralDossiers(0);
    EXPECT_EQ(DossierLocal, DossierApplication);
    EXPECT_EQ(DossierData[0], QStringLiteral("C:\\BTRieve\\Data\\"));
    EXPECT_EQ(DossierLog, QString::fromUtf8(GetParam().log));
    EXPECT_EQ(DossiersLogPub[0], DossierLog);
    EXPECT_EQ(DossiersBlocNotes[0], DossierApplication);
    // The folders must exist on the disk after the pass, not just be named in the globals.
    EXPECT_TRUE(racine.Existe(DossierLog));
    EXPECT_TRUE(racine.Existe(DossiersRecord[0]));
    EXPECT_TRUE(racine.Existe(DossiersDownload[0]));
    const QStringList attendues = {QStringLiteral("Local_Folder: ") + DossierApplication,
                                   QStringLiteral("Local_Sound_Folder: ") + DossiersSonLocal[0],
                                   QStringLiteral("Data_Folder: C:\\BTRieve\\Data\\"),
                                   QStringLiteral("Log_Folder: ") + DossierLog,
                                   QStringLiteral("Log_Folder_Adv: ") + DossierLog +
                                       QStringLiteral("Station_001\\"),
                                   QStringLiteral("Log_Folder_Notes: ") + DossierApplication};
    QStringList lues = TextesLogDemarrage();
    // With the free-space lines taken out, the whole list is compared, so an extra line or a
    // changed order fails too.
    lues.removeIf([](const QString& l) { return l.startsWith(u"Free space"); });
    EXPECT_EQ(lues, attendues);
}

// Instance 0 uses the log folder itself, while instance 3 gets Instance_3 below it.
INSTANTIATE_TEST_SUITE_P(Instances, DossiersParDefaut,
                         ::testing::Values(CasDefauts{0, "C:\\Kestrune\\Histo_ZQ3_Rotalier\\"},
                                           CasDefauts{3, "C:\\Kestrune\\Histo_ZQ3_Rotalier\\Instance_3\\"}));

TEST_F(DossiersStationTest, TheUncSectionIsChosenOnlyByAnUpperCaseOn) {
    // Both sections hold a different folder for the same key, so the result tells which one was
    // read. With "on" the plain section still wins.
    Ecrit("Repertoires", "REPBTR", "C:\\Local\\Data\\");
    Ecrit("Repertoires_UNC", "REPBTR", "C:\\Partage\\Data\\");
    Ecrit("UNC_Actif", "REPBTR", "on");
    InitGeneralDossiers(0);
    EXPECT_EQ(DossierData[0], QStringLiteral("C:\\Local\\Data\\"));
    Ecrit("UNC_Actif", "REPBTR", "ON");
    InitGeneralDossiers(0);
    EXPECT_EQ(DossierData[0], QStringLiteral("C:\\Partage\\Data\\"));
}

TEST_F(DossiersStationTest, AnInstanceHasItsOwnLocalSoundFolderPerSlot) {
    // Instance 2 on slot 1 gives the folder 01_Instance_2: the slot on two digits, then the
    // instance. The typed C:\Sons gets its final backslash before the rest is added.
    NumeroInstance = 2;
    ::Setup().TexteDossiers[0].DefinitTexte(QStringLiteral("C:\\Sons"));
    InitGeneralDossiers(1);
    EXPECT_EQ(DossiersSonLocal[1], QStringLiteral("C:\\Sons\\Serveur_Sons\\Rotalier\\01_Instance_2\\"));
    EXPECT_EQ(DossiersRecord[1], DossiersSonLocal[1] + QStringLiteral("Record\\"));
    EXPECT_EQ(DossiersDownload[1], DossiersSonLocal[1] + QStringLiteral("Download\\"));
    EXPECT_TRUE(racine.Existe(DossiersRecord[1]));
    EXPECT_TRUE(racine.Existe(DossiersDownload[1]));
    EXPECT_EQ(LignesCommencant(QStringLiteral("Specific_Local_Sound_Folder: ")),
              QStringList{QStringLiteral("Specific_Local_Sound_Folder: C:\\Sons\\")});
}

TEST_F(DossiersStationTest, TheOlderLayoutMovesOnceIntoTheNewFolders) {
    ::Setup().TexteDossiers[0].DefinitTexte(QStringLiteral("C:\\Sons\\"));
    // One file at the top and one in each sub-folder, with distinct contents, show that the move
    // keeps both the tree and the bytes.
    racine.EcritFichier("C:\\Sons\\Sons_Rotalier_00\\a.wav", "aaaa");
    racine.EcritFichier("C:\\Sons\\Sons_Rotalier_00\\Record\\r.wav", "rrrr");
    racine.EcritFichier("C:\\Sons\\Sons_Rotalier_00\\Download\\d.mp3", "dddd");
    InitGeneralDossiers(0);
    const QString nouveau = QStringLiteral("C:\\Sons\\Serveur_Sons\\Rotalier\\00\\");
    EXPECT_EQ(racine.LitFichier(nouveau + QStringLiteral("a.wav")), "aaaa");
    EXPECT_EQ(racine.LitFichier(nouveau + QStringLiteral("Record\\r.wav")), "rrrr");
    EXPECT_EQ(racine.LitFichier(nouveau + QStringLiteral("Download\\d.mp3")), "dddd");
    EXPECT_FALSE(racine.Existe("C:\\Sons\\Sons_Rotalier_00"));

    // A later start finds the new folder: an old folder that reappears is left alone.
    racine.EcritFichier("C:\\Sons\\Sons_Rotalier_00\\b.wav", "bbbb");
    // The move depends on the new folder being absent. A second move here would mix b.wav into
    // sounds already in use.
    InitGeneralDossiers(0);
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Sons_Rotalier_00\\b.wav"));
    EXPECT_FALSE(racine.Existe(nouveau + QStringLiteral("b.wav")));
}

TEST_F(DossiersStationTest, AFileThatCannotMoveKeepsTheOldFolder) {
    ::Setup().TexteDossiers[0].DefinitTexte(QStringLiteral("C:\\Sons\\"));
    racine.EcritFichier("C:\\Sons\\Sons_Rotalier_00\\pris.wav", "pppp");
    const QString natif = racine.Natif("C:\\Sons\\Sons_Rotalier_00\\pris.wav");
    // All three operations fail on this file, so the move can succeed neither by a rename nor by a
    // copy followed by a removal.
    for (auto operation :
         {OperationFichier::Renommage, OperationFichier::Copie, OperationFichier::Suppression})
        Fautes_().Ajoute(natif, operation, 5);
    InitGeneralDossiers(0);
    Fautes_().Vide();
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Sons_Rotalier_00\\pris.wav"));
    // The new layout is made ready even though the old file stayed behind.
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Serveur_Sons\\Rotalier\\00\\Record"));
}

TEST(EspaceLibre, UnitsFollowTheThresholds) {
    // The sizes are in KB and a unit changes only above its threshold: 1048576 is still 1024 Mo,
    // one more gives 1 Go. Halves round to the even number: 1536 / 1024 = 1.5 gives 2, and 2560 /
    // 1024 = 2.5 gives 2 as well.
    const std::pair<double, const char*> cas[] = {{1024, "1024 KBytes"}, {1048576, "1024 Mo"},
                                                  {1048577, "1 Go"},     {1536, "2 Mo"},
                                                  {2560, "2 Mo"},        {0, "0 KBytes"}};
    for (const auto& [ko, texte] : cas)
        EXPECT_EQ(TexteEspaceLibre(ko), QString::fromUtf8(texte)) << ko;
}

TEST_F(DossiersStationTest, ATypedLogFolderGetsNoSubFolder) {
    // An instance number would add Instance_4 to the default folder. The typed folder gets neither
    // that nor the Histo folder, just its spaces trimmed and a final backslash.
    NumeroInstance = 4;
    ::Setup().TexteDossiers[1].DefinitTexte(QStringLiteral("  C:\\Journaux  "));
    InitGeneralDossiers(0);
    EXPECT_EQ(DossierLog, QStringLiteral("C:\\Journaux\\"));
    EXPECT_TRUE(racine.Existe("C:\\Journaux"));
}

TEST_F(DossiersStationTest, AdvertSubFolderOnlyForStationsOneToFive) {
    const std::pair<int16_t, bool> cas[] = {{1, true}, {5, true}, {6, false}, {0, false}};
    for (const auto& [station, cree] : cas) {
        // Emptied for each station, so that the count below covers this pass alone.
        ListeLog().Vide();
        NoStationBase[0] = station;
        Ecrit("Repertoires", "REPLOGPUB", "C:\\Pub\\");
        InitGeneralDossiers(0);
        // The number is padded to three digits, so station 5 gives Station_005. Each case has its
        // own folder name, and one made for an earlier station cannot satisfy a later check.
        const QString sous = QStringLiteral("C:\\Pub\\Station_%1\\").arg(station, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(racine.Existe(sous), cree) << station;
        EXPECT_EQ(LignesCommencant(QStringLiteral("Log_Folder_Adv: ")).size(), cree ? 1 : 0) << station;
    }
}

// Every pass computes its own slot's folders; the program's log and local folders stay slot 0's.
TEST_F(DossiersStationTest, LogAndLocalFoldersAreSlotZeros) {
    Ecrit("Repertoires", "REPLOG", "C:\\Journal0\\");
    Ecrit("Repertoires", "REPLOCAL", "C:\\Local0\\");
    // No ini file is written there, so slot 3 falls back on the defaults. Its pass runs last and
    // would overwrite slot 0's log and local folders if it were allowed to set them.
    DossiersConfigStation[3] = QStringLiteral("C:\\Autre\\");
    for (int16_t slot = 0; slot < 4; ++slot)
        InitGeneralDossiers(slot);
    // A log folder from the ini file still gets the Histo sub-folder, unlike one typed in the
    // settings.
    EXPECT_EQ(DossierLog, QStringLiteral("C:\\Journal0\\Histo_ZQ3_Rotalier\\"));
    EXPECT_EQ(DossierLocal, QStringLiteral("C:\\Local0\\"));
    EXPECT_EQ(DossiersLogPub[3], QStringLiteral("C:\\Kestrune\\Histo_ZQ3_Rotalier\\"));
    EXPECT_FALSE(racine.Existe("C:\\Kestrune")) << "another slot's log folder is not made";
    EXPECT_EQ(LignesCommencant(QStringLiteral("Log_Folder: ")).size(), 1);
    EXPECT_EQ(LignesCommencant(QStringLiteral("Local_Folder: ")).size(), 1);
}

TEST_F(DossiersStationTest, AConfiguredFolderThatLeavesItsPlaceIsRefused) {
    // A path that climbs with "..", one with a wildcard, and one that climbs with forward slashes.
    const char* const refuses[] = {"C:\\Sons\\..\\..\\etc\\", "C:\\So*ns\\", "C:/Sons/../x"};
    for (const char* texte : refuses) {
        // Each text must yield exactly one incident, and Item(0) must be the one it caused.
        ListeIncidents().Vide();
        Ecrit("Repertoires", "REPLOCAL", QString::fromUtf8(texte));
        InitGeneralDossiers(0);
        EXPECT_EQ(DossierLocal, DossierApplication) << texte;
        ASSERT_EQ(ListeIncidents().NbItems(), 1) << texte;
        EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Err: Folder refused (REPLOCAL)")))
            << texte;
    }
}

TEST_F(DossiersStationTest, NothingWhileClosing) {
    // The flag stops the pass before it computes a folder or logs a line.
    ApplicationEnFermeture = true;
    InitGeneralDossiers(0);
    EXPECT_TRUE(DossiersSonLocal[0].isEmpty());
    EXPECT_TRUE(ListeLog().Items().isEmpty());
}

} // namespace
