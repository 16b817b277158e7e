/*
 * Checks what a station's start takes from its system ini file, the network shares, the registry
 * and the settings files, and what it leaves in the program's global tables. A test prepares its
 * input in the temporary root, runs one initialisation step, then compares the globals and the log
 * or incident lines. The input has to be in place before the step, since the step reads it while
 * it runs. Most tests stay on slot 0 and look at its sound folders, a table by kind and then by
 * rank.
 */
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/partages.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "main_window/lignes_demarrage.h"
#include "platform/registry/registry.h"
#include "station/donnees_station.h"
#include "support/racine_temporaire.h"

namespace {

const QString Config = QStringLiteral("C:\\Cfg\\");
const QString Systeme = Config + QStringLiteral("QB_SYS.ini");
const QString Local = QStringLiteral("C:\\Local\\");

// The tests work on slot 0 alone: Ecrit fills the QB_SYS.ini of that slot's configuration folder,
// InitGeneralDonnees(0) reads it, and Dossiers shows the result.
class DonneesStationTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        DossiersConfigStation[0] = Config;
        DossierData[0] = QStringLiteral("C:\\Data\\");
        // Differs from the configuration and data folders, so a default taken from the wrong one
        // shows up in the comparisons.
        DossierLocal = Local;
    }
    // A failed ASSERT returns from this helper only; the calling test carries on without the key.
    void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(Systeme, section, cle, valeur));
    }
    // Returns a reference into the global table, not a copy, so a call after another
    // initialisation shows the new folders. The kind is not range-checked.
    static const std::array<QString, 10>& Dossiers(int genre) {
        return DossiersSonsStation[0][size_t(genre)];
    }
};

TEST_F(DonneesStationTest, WithoutASystemFileEveryKindHasTheLocalFolder) {
    InitGeneralDonnees(0);
    EXPECT_EQ(PremiereStationBase[0], 1);
    EXPECT_EQ(DerniereStationBase[0], 1);
    // Rank 0 holds the default and the empty rank 1 shows that nothing follows it. Kind 8 is left
    // out of the loop because its default is a sub-folder of the local folder.
    for (int genre = 0; genre < 8; ++genre) {
        EXPECT_EQ(Dossiers(genre)[0], Local) << genre;
        EXPECT_EQ(Dossiers(genre)[1], QString()) << genre;
    }
    EXPECT_EQ(Dossiers(8)[0], Local + QStringLiteral("Sons_Recorder\\"));
    const QStringList lues = TextesLogDemarrage();
    // indexOf gives -1 when the line is missing, and value() gives an empty string outside the
    // list. Without the assertion that follows, the check for a blank line before this one could
    // pass on a line that does not exist.
    const int i = static_cast<int>(lues.indexOf(QStringLiteral("Station Inf: 1 Station Sup: 1")));
    ASSERT_GT(i, 0);
    EXPECT_EQ(lues.value(i - 1), QString());
    EXPECT_EQ(lues.value(i + 1), QString());
    EXPECT_TRUE(lues.value(i + 2).startsWith(QStringLiteral("ComputerName: ")))
        << lues.value(i + 2).toStdString();
    EXPECT_EQ(lues.value(i + 3), QString());
    EXPECT_TRUE(lues.contains(QStringLiteral("Sound Folder: JIN: ") + Local));
    EXPECT_FALSE(BaseOuverte) << "no database files in C:\\Data\\";
}

TEST_F(DonneesStationTest, EntriesInUseAreReadInRankOrder) {
    // Of these five entries one is kept: "N", "ON" and the lower-case "o" do not count as in use,
    // and the path with ".." is dropped. JIN_01 moves up to place 0 and gains its final backslash.
    Ecrit("Repertoire_Station_001", "JIN_00", "N,D:\\Jingles\\");
    Ecrit("Repertoire_Station_001", "JIN_01", "O,D:\\Jingles");
    Ecrit("Repertoire_Station_001", "JIN_02", "ON,D:\\x\\");
    Ecrit("Repertoire_Station_001", "JIN_04", "o,D:\\y\\");
    Ecrit("Repertoire_Station_001", "JIN_05", "O,D:\\..\\y\\");
    // Ranks 03 and 07 close up to places 1 and 2. No LIN_00 exists at all, so place 0 takes the
    // local folder, unlike JIN_00, which is present but not in use.
    Ecrit("Repertoire_Station_001", "LIN_03", "O,D:\\Lin3\\");
    Ecrit("Repertoire_Station_001", "LIN_07", "O,D:\\Lin7\\");
    // The flag sends the reading of RUB_00 to the UNC section, the one place where that key is
    // written.
    Ecrit("UNC_Actif001", "RUB_00", "ON");
    Ecrit("Repertoire_Station_UNC_001", "RUB_00", "O,\\\\Serveur\\Rub\\");
    InitGeneralDonnees(0);
    EXPECT_EQ(Dossiers(1)[0], QStringLiteral("D:\\Jingles\\")) << "a skipped rank 00 takes no default";
    EXPECT_EQ(Dossiers(1)[1], QString());
    EXPECT_EQ(Dossiers(2)[0], Local);
    EXPECT_EQ(Dossiers(2)[1], QStringLiteral("D:\\Lin3\\"));
    EXPECT_EQ(Dossiers(2)[2], QStringLiteral("D:\\Lin7\\"));
    EXPECT_EQ(Dossiers(2)[3], QString());
    EXPECT_EQ(Dossiers(3)[0], QStringLiteral("\\\\Serveur\\Rub\\"));
    EXPECT_EQ(LignesCommencant(QStringLiteral("Sound Folder: JIN: ")),
              QStringList{QStringLiteral("Sound Folder: JIN: D:\\Jingles\\")});
}

// A sound folder shared by this computer is reached through its local folder; the lines of that rule
// carry no station slot in their first field.
TEST_F(DonneesStationTest, ASoundFolderOnThisComputersShareIsTakenLocally) {
    InfoVersionSysteme.dwPlatformId = PlateformeNT;
    racine.CreeDossier("D:\\Sons\\Jingles");
    DefinitSourcePartages([] { return QList<PartageReseau>{{"Sons", TypePartageDisque, "", "D:\\Sons"}}; });
    // Built from the running computer's name, as the rule applies to a path that names this very
    // machine.
    const QString reseau = QStringLiteral("\\\\") + ComputerName() + QStringLiteral("\\Sons\\Jingles\\");
    Ecrit("Repertoire_Station_001", "JIN_00", "O," + reseau);
    InitGeneralDonnees(0);
    EXPECT_EQ(Dossiers(1)[0], QStringLiteral("D:\\Sons\\Jingles\\"));
    QStringList champs;
    for (const QString& l : ListeLog().Items())
        if (l.contains(QStringLiteral("UNC: ")) || l.contains(QStringLiteral("Shared Paths List")))
            champs << l.mid(12, 8);
    // The exact count keeps the loop below from passing on an empty list.
    ASSERT_EQ(champs.size(), 3);
    for (const QString& c : champs)
        EXPECT_EQ(c, QStringLiteral(" : : : :"));
}

TEST_F(DonneesStationTest, AStationWithoutItsOwnFoldersTakesTheFirstStationsKeyByKey) {
    // Station 2 has its own JIN_00, which wins over D:\J0\. It has no JIN_01 and no INF_00, so
    // those two come from station 1. The fallback is made for a single key, not for the whole
    // section.
    NoStationBase[0] = 2;
    Ecrit("Stations", "NB_MAX", "3");
    Ecrit("Repertoire_Station_001", "JIN_00", "O,D:\\J0\\");
    Ecrit("Repertoire_Station_001", "JIN_01", "O,D:\\J1\\");
    Ecrit("Repertoire_Station_002", "JIN_00", "O,D:\\Station2\\");
    Ecrit("Repertoire_Station_001", "INF_00", "O,D:\\Inf\\");
    InitGeneralDonnees(0);
    EXPECT_EQ(Dossiers(1)[0], QStringLiteral("D:\\Station2\\"));
    EXPECT_EQ(Dossiers(1)[1], QStringLiteral("D:\\J1\\"));
    EXPECT_EQ(Dossiers(4)[0], QStringLiteral("D:\\Inf\\"));
    EXPECT_EQ(DerniereStationBase[0], 3);
    EXPECT_TRUE(TextesLogDemarrage().contains(QStringLiteral("Station Inf: 1 Station Sup: 3")));
}

TEST_F(DonneesStationTest, AStationNumberBelowOneBecomesOne) {
    NoStationBase[0] = 0;
    InitGeneralDonnees(0);
    EXPECT_EQ(NoStationBase[0], 1);
}

TEST_F(DonneesStationTest, StationsBeyondTheTableAreReportedOneByOne) {
    // Twelve stations give two reports, which matches a table with room for ten.
    Ecrit("Stations", "NB_MAX", "12");
    InitGeneralDonnees(0);
    int rapports = 0;
    for (const QString& l : ListeIncidents().Items())
        rapports += l.contains(QStringLiteral("FrmMain:InitGeneralDonnees"));
    EXPECT_EQ(rapports, 2);
    EXPECT_EQ(Dossiers(0)[0], Local) << "the sound folders are read all the same";
}

TEST_F(DonneesStationTest, TheThemeSetsTheTitleBarAllowance) {
    // The order matters: the missing value has to be tried first, because the registry keeps
    // ThemeActive once a later row has written it.
    const std::pair<const char*, int32_t> cas[] = {{nullptr, 450}, {"1", 550}, {"0", 450}, {"2", 450}};
    for (const auto& [valeur, marge] : cas) {
        // Neither 123 nor 999 is a margin that the theme gives, so a margin left untouched can be
        // told from one that was set. With "2" the 123 must survive.
        MargeTitreFenetre = valeur ? 123 : 999;
        if (valeur)
            Reg_SetValue(registry::HKEY_CURRENT_USER,
                         QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                         QStringLiteral("ThemeActive"), QString::fromUtf8(valeur), 4);
        InitGeneralSysteme();
        const int32_t attendue = valeur && QByteArray(valeur) == "2" ? 123 : marge;
        EXPECT_EQ(MargeTitreFenetre, attendue) << (valeur ? valeur : "missing");
    }
    EXPECT_EQ(FormatDate, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(FormatHeure, QStringLiteral("HH:MM:SS"));
    EXPECT_FALSE(DossierDesSettings.isEmpty());
}

TEST_F(DonneesStationTest, TheOldOutsideSoundsFileIsRenamedOnlyWhenTheNewOneIsMissing) {
    const QString ancien = NomFichierSettings(QStringLiteral("_Sons_Exterieur"));
    const QString nouveau = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
    // Only the old name exists here, so the file changes its name and keeps its bytes.
    racine.EcritFichier(ancien, "[A]\r\nx=1\r\n");
    InitGeneralUpdate();
    EXPECT_FALSE(racine.Existe(ancien));
    EXPECT_EQ(racine.LitFichier(nouveau), "[A]\r\nx=1\r\n");

    // Both names exist now. The different values of x show that neither file has replaced the
    // other.
    racine.EcritFichier(ancien, "[A]\r\nx=2\r\n");
    InitGeneralUpdate();
    EXPECT_EQ(racine.LitFichier(ancien), "[A]\r\nx=2\r\n");
    EXPECT_EQ(racine.LitFichier(nouveau), "[A]\r\nx=1\r\n");
}

} // namespace
