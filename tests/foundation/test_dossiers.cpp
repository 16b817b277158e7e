/*
 * Checks FolderFound and VerificationEtCreationRepertoire together with the memory they use,
 * DossiersConnus. FolderFound says whether a folder is there and makes a missing one; the other
 * function walks a path level by level, making what is missing and noting levels that exist or
 * fail. To show that an answer comes from memory, the tests change the disk, the planted faults or
 * the log between two calls. Paths are remembered under the key from CleDossier, so the same
 * folder in another case or without its final backslash is still recognised.
 */
#include "foundation/dossiers.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QDir>

class DossiersTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        // Many tests compare log lines, or expect none, which means something only while the log
        // is on.
        LogActif = true;
    }
    // Makes the creation of this one folder fail with the given number. The default 75 stands for
    // an ordinary failure; the test that passes 70 expects an incident report as well.
    void InterditCreation(const QString& texte, int32_t numero = 75) {
        Fautes_().Ajoute(racine.Natif(texte), OperationFichier::CreationDossier, numero);
    }
};

TEST_F(DossiersTest, FolderFoundOnABlankTextIsFalseAndListsNothing) {
    EXPECT_FALSE(FolderFound("   "));
    EXPECT_TRUE(DossiersConnus.trouves.isEmpty());
    EXPECT_TRUE(DossiersConnus.manquants.isEmpty());
}

TEST_F(DossiersTest, FolderFoundRemembersAFolderThatExists) {
    racine.CreeDossier("C:\\Data");
    EXPECT_TRUE(FolderFound("C:\\Data"));
    QDir(racine.Natif("C:\\Data")).removeRecursively();
    // Asked again in another spelling: answered from memory.
    EXPECT_TRUE(FolderFound("c:\\DATA\\"));
    // FolderFound makes missing folders, so a look at the disk would have brought this one back.
    EXPECT_FALSE(racine.Existe("C:\\Data"));
}

TEST_F(DossiersTest, FolderFoundMakesAMissingFolder) {
    racine.CreeDossier("C:\\Data");
    EXPECT_TRUE(FolderFound("C:\\Data\\Sons\\Jingles\\"));
    EXPECT_TRUE(racine.Existe("C:\\Data\\Sons\\Jingles"));
    EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
}

TEST_F(DossiersTest, FolderFoundTriesToMakeAMissingFolderOnceThenAnswersFromMemory) {
    InterditCreation("C:\\Data");
    EXPECT_FALSE(FolderFound("C:\\Data\\"));
    EXPECT_EQ(TextesLog(),
              QStringList({"Err: Folder not found: C:\\Data\\", "Folder 'C:\\Data\\' not found"}));
    // With the fault gone, a second try would succeed. The false answer and the absent folder show
    // that none was made.
    Fautes_().Vide();
    ListeLog().Vide();
    EXPECT_FALSE(FolderFound("C:\\Data\\"));
    EXPECT_FALSE(racine.Existe("C:\\Data"));
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(DossiersTest, AMissingSubfolderDoesNotMakeItsParentMissing) {
    racine.CreeDossier("C:\\Data");
    InterditCreation("C:\\Data\\Sons");
    EXPECT_FALSE(FolderFound("C:\\Data\\Sons\\"));
    // The failure is kept for the full path alone, so the parent, which exists, is still found.
    EXPECT_TRUE(FolderFound("C:\\Data\\"));
    EXPECT_FALSE(FolderFound("c:\\data\\sons"));
}

TEST_F(DossiersTest, FolderFoundOnAnUnreachableDriveIsFalseWithoutReport) {
    EXPECT_FALSE(FolderFound("Q:\\Sons\\"));
    // The drive does not exist, so nothing can be made: the folder is remembered as missing, but
    // no incident is raised.
    EXPECT_TRUE(DossiersConnus.manquants.contains(CleDossier("Q:\\Sons\\")));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(DossiersTest, CreationWalksLevelByLevelAndRemembersOnlyLevelsFound) {
    racine.CreeDossier("C:\\A");
    VerificationEtCreationRepertoire("C:\\A\\B\\C", true);
    EXPECT_TRUE(racine.Existe("C:\\A\\B\\C"));
    EXPECT_EQ(DossiersConnus.faits, QSet<QString>({CleDossier("C:\\A\\")}));
    EXPECT_EQ(DossiersConnus.dernier, "C:\\A\\B\\C\\");
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(DossiersTest, CreationCleansThePathAsAFileName) {
    // The blank before the backslash is dropped and the question mark becomes a blank, so "Dossier
    // \Son?s" is made as "Dossier\Son s".
    VerificationEtCreationRepertoire("C:\\Dossier \\Son?s", true);
    EXPECT_TRUE(racine.Existe("C:\\Dossier\\Son s"));
    EXPECT_EQ(DossiersConnus.dernier, "C:\\Dossier\\Son s\\");
}

TEST_F(DossiersTest, NetworkPathSkipsTheServerAndStartsAtTheShare) {
    racine.CreeDossier("\\\\Serveur\\Sons");
    VerificationEtCreationRepertoire("\\\\Serveur\\Sons\\Jingles\\", true);
    EXPECT_TRUE(racine.Existe("\\\\Serveur\\Sons\\Jingles"));
    // The server name is not a folder that could be checked or made, so the first level remembered
    // is the share.
    EXPECT_EQ(DossiersConnus.faits, QSet<QString>({CleDossier("\\\\Serveur\\Sons\\")}));
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(DossiersTest, AdministrativeShareFailureIsIgnored) {
    racine.CreeDossier("\\\\Serveur\\C$");
    InterditCreation("\\\\Serveur\\C$\\dir");
    VerificationEtCreationRepertoire("\\\\Serveur\\C$\\dir\\", true);
    EXPECT_TRUE(DossiersConnus.echecs.isEmpty());
    // Other log lines are allowed here; what must not appear is the "Folder '" line that reports a
    // failed level.
    for (const QString& l : TextesLog())
        EXPECT_FALSE(l.startsWith("Folder '")) << l.toStdString();
}

TEST_F(DossiersTest, ALevelThatCannotBeMadeIsLoggedOnce) {
    InterditCreation("C:\\X");
    VerificationEtCreationRepertoire("C:\\X\\Y\\", true);
    EXPECT_EQ(TextesLog(), QStringList({"Err: Folder not found: C:\\X\\", "Folder 'C:\\X\\' not found"}));
    EXPECT_FALSE(racine.Existe("C:\\X"));

    // The same path again: the last walked, nothing more.
    ListeLog().Vide();
    VerificationEtCreationRepertoire("C:\\X\\Y\\", true);
    EXPECT_TRUE(TextesLog().isEmpty());

    // Another path through the failed level: that level is not reported again.
    VerificationEtCreationRepertoire("C:\\X\\Z\\", true);
    EXPECT_EQ(TextesLog().filter("Folder '"), QStringList({"Folder 'C:\\X\\Z\\' not found"}));
    EXPECT_EQ(DossiersConnus.echecs, QSet<QString>({CleDossier("C:\\X\\"), CleDossier("C:\\X\\Z\\")}));
}

TEST_F(DossiersTest, WithoutTheReportFlagAFailureIsOnlyRemembered) {
    InterditCreation("C:\\X");
    VerificationEtCreationRepertoire("C:\\X\\", false);
    EXPECT_TRUE(TextesLog().filter("Folder '").isEmpty());
    // Without the flag no line is written, yet the failure goes into echecs, so a later walk that
    // does report would find it already known.
    EXPECT_TRUE(DossiersConnus.echecs.contains(CleDossier("C:\\X\\")));
}

TEST_F(DossiersTest, AnUnexpectedFaultIsReportedAndTheWalkGoesOn) {
    InterditCreation("C:\\X", 70);
    VerificationEtCreationRepertoire("C:\\X\\", true);
    // The size is asserted first because the next checks read item 0. Besides the incident, the
    // level still gets its usual "not found" line.
    ASSERT_GE(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:70 (Permission denied)"));
    EXPECT_TRUE(
        ListeIncidents().Item(0).contains("Source:Lib_Systeme:VerificationEtCreationRepertoire:"));
    EXPECT_EQ(TextesLog().filter("Folder '"), QStringList({"Folder 'C:\\X\\' not found"}));
}

TEST_F(DossiersTest, AnExistingPathIsWalkedOnceThenFoundInMemory) {
    racine.CreeDossier("C:\\A\\B");
    VerificationEtCreationRepertoire("C:\\A\\B\\", true);
    EXPECT_EQ(DossiersConnus.faits.size(), 2);
    // Removed behind its back: remembered as existing, not made again.
    QDir(racine.Natif("C:\\A")).removeRecursively();
    VerificationEtCreationRepertoire("c:\\a\\b", true);
    EXPECT_FALSE(racine.Existe("C:\\A"));
}
