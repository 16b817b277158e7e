/*
 * Runs tables of cases through EclateRepFicExt, which splits a path into folder, name and
 * extension, and CheckDrive, which keeps a usable drive or picks another from the sound's code.
 * The first leaves its result in the global RepFicExt, so tests read it there after the call. The
 * second depends on the global DossiersSonsStation, which has to be filled before the call, and
 * puts bad arguments in ListeIncidents. Both tables are followed by single tests for the traces
 * and the reports.
 */
#include "foundation/eclate_chemin.h"
#include "foundation/etat_programme.h"
#include "foundation/lecteur_son.h"
#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

// One path and the three parts expected from it. The folder keeps its final backslash and the
// extension its dot. A path without a backslash is expected whole as the folder: "notes" gives
// "notes" for both folder and name.
struct CasEclate {
    const char* chemin;
    const char* repertoire;
    const char* fichier;
    const char* extension;
};

class EclateTest : public TestAvecRacine, public ::testing::WithParamInterface<CasEclate> {};

TEST_P(EclateTest, SplitsFolderNameAndExtension) {
    const CasEclate& c = GetParam();
    // Stale text in the three fields shows that a part not found is emptied: the path "" has to
    // leave none of the "old" values behind.
    RepFicExt = {"old", "old", "old"};
    EclateRepFicExt(QString::fromUtf8(c.chemin));
    EXPECT_EQ(RepFicExt.Repertoire, QString::fromUtf8(c.repertoire));
    EXPECT_EQ(RepFicExt.Fichier, QString::fromUtf8(c.fichier));
    EXPECT_EQ(RepFicExt.Extension, QString::fromUtf8(c.extension));
}

// Outer blanks are dropped, and the extension starts at the last dot after the last backslash:
// "a.b.mp3" gives "a.b" and ".mp3". A leading dot depends on the folder: ".ini" alone fills all
// three parts, while "C:\Sons\.hidden" has an empty name.
INSTANTIATE_TEST_SUITE_P(
    Chemins, EclateTest,
    ::testing::Values(CasEclate{"C:\\Sons\\JIN00001.wav", "C:\\Sons\\", "JIN00001", ".wav"},
                      CasEclate{" C:\\Sons\\ ", "C:\\Sons\\", "", ""},
                      CasEclate{"JIN00001.wav", "JIN00001.wav", "JIN00001", ".wav"},
                      // A dotted folder is no extension.
                      CasEclate{"C:\\Old.Sons\\notes", "C:\\Old.Sons\\", "notes", ""},
                      CasEclate{"C:\\Old.Sons\\notes.txt", "C:\\Old.Sons\\", "notes", ".txt"},
                      CasEclate{"C:\\Old.Sons\\", "C:\\Old.Sons\\", "", ""},
                      CasEclate{".ini", ".ini", ".ini", ".ini"},
                      CasEclate{"C:\\Sons\\.hidden", "C:\\Sons\\", "", ".hidden"},
                      CasEclate{"C:\\Sons\\a.b.mp3", "C:\\Sons\\", "a.b", ".mp3"},
                      CasEclate{"\\\\Serveur\\Sons\\x.s48", "\\\\Serveur\\Sons\\", "x", ".s48"},
                      CasEclate{"notes", "notes", "notes", ""}, CasEclate{"", "", "", ""},
                      CasEclate{"   ", "", "", ""}));

TEST_F(TestAvecRacine, SplitWritesOnlyTheScreenTrace) {
    // All three switches are on, so an empty log list cannot be put down to logging being off.
    TraceProcEcran = true;
    TraceProcLog = true;
    LogActif = true;
    EclateRepFicExt("C:\\a.b");
    EXPECT_EQ(ListeLog().NbItems(), 0);
    ASSERT_EQ(ListeDebug().NbItems(), 1);
    EXPECT_TRUE(ListeDebug().Item(0).endsWith("Lib_Public:EclateRepFicExt"));
}

struct CasLecteur {
    int nbDossiers; // folders for drives 0 .. n-1 of station 1, kind 2
    bool dossier7;  // and one for drive 7
    const char* lecteur;
    const char* code;
    const char* attendu;
};

class CheckDriveTest : public TestAvecRacine, public ::testing::WithParamInterface<CasLecteur> {};

TEST_P(CheckDriveTest, KeepsAUsableDriveElseSpreadsByCode) {
    const CasLecteur& c = GetParam();
    // Folders fill drives 0 upwards without a gap, since the count of usable drives ends at the
    // first empty one.
    for (int d = 0; d < c.nbDossiers; ++d)
        DossiersSonsStation[1][2][d] = QStringLiteral("C:\\Sons%1\\").arg(d);
    if (c.dossier7) DossiersSonsStation[1][2][7] = QStringLiteral("C:\\Sons7\\");
    EXPECT_EQ(CheckDrive(1, 2, QString::fromUtf8(c.lecteur), QString::fromUtf8(c.code)),
              QString::fromUtf8(c.attendu));
    // An unusable drive in this table is replaced without an incident.
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

// A replaced drive follows the code's number modulo the count of folders: for JIN00125, 125 mod 3
// = 2 and 125 mod 10 = 5. With folders on drives 0, 1 and 7 the count is 2, so the result is 1;
// counting all three would give 2. With no folder the answer is "0", but "-" is handed back as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Lecteurs, CheckDriveTest,
    ::testing::Values(CasLecteur{4, false, "3", "JIN00125", "3"}, CasLecteur{3, false, "7", "JIN00125", "2"},
                      CasLecteur{3, false, "A", "JIN00125", "2"}, CasLecteur{0, false, "A", "JIN00125", "0"},
                      CasLecteur{0, false, "-", "JIN00125", "-"}, CasLecteur{1, false, " ", "JIN00125", "0"},
                      CasLecteur{0, false, "", "JIN00125", "0"},
                      // Counting stops at the first empty drive.
                      CasLecteur{2, true, "5", "JIN00125", "1"}, CasLecteur{10, false, "9", "JIN00125", "9"},
                      CasLecteur{10, false, "X", "JIN00125", "5"}));

TEST_F(TestAvecRacine, CheckDriveReportsADriveAboveNineAndSpreads) {
    DossiersSonsStation[0][0][0] = "C:\\S0\\";
    DossiersSonsStation[0][0][1] = "C:\\S1\\";
    // Drive 12 lies outside the table, which gives one incident with error 9. The spread then goes
    // on as usual: two folders and code 3 give 3 mod 2 = 1.
    EXPECT_EQ(CheckDrive(0, 0, "12", "JIN00003"), "1");
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:9 ")) << ListeIncidents().Item(0).toStdString();
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:CheckDrive:"));
}

TEST_F(TestAvecRacine, CheckDriveOutsideTheTableReportsTwiceAndGivesZero) {
    // Station 4 is out of range, so two incidents are recorded instead of one and the answer falls
    // back to "0".
    EXPECT_EQ(CheckDrive(4, 0, "1", "JIN00003"), "0");
    EXPECT_EQ(ListeIncidents().NbItems(), 2);
    // The list is emptied so that the next count of 2 belongs to the bad kind 9 alone.
    ListeIncidents().Vide();
    EXPECT_EQ(CheckDrive(0, 9, "1", "JIN00003"), "0");
    EXPECT_EQ(ListeIncidents().NbItems(), 2);
}
