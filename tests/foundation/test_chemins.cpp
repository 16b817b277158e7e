/*
 * Checks how Windows path texts are turned into native paths under a temporary root, and back.
 * Drive letters and network shares are mapped through folders of the root or through Lecteurs.ini,
 * and what has no mapping gives no path at all. Below the mapped folder the names are matched one
 * by one, the exact spelling first, then any spelling that differs only in case.
 */
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

#include <QDir>

class CheminsTest : public TestAvecRacine {};

TEST_F(CheminsTest, DriveCGoesToTheRootsCFolder) {
    EXPECT_EQ(CheminNatif("C:\\Quenbrel\\Velmora\\Settings\\"),
              racine.Racine() + "/C/Quenbrel/Velmora/Settings");
    // A small drive letter and forward slashes are accepted too. Nothing exists yet under the
    // root, so the names keep the spelling given.
    EXPECT_EQ(CheminNatif("c:/Sons/a.wav"), racine.Racine() + "/C/Sons/a.wav");
}

TEST_F(CheminsTest, MissingComponentsMatchWithoutRegardToCase) {
    racine.EcritFichier("C:\\Sons\\Jingles\\JIN00001.wav", "x");
    EXPECT_EQ(CheminNatif("C:\\SONS\\jingles\\jin00001.WAV"),
              racine.Racine() + "/C/Sons/Jingles/JIN00001.wav");
    // What does not exist keeps the spelling given, under the part that does.
    EXPECT_EQ(CheminNatif("C:\\sons\\Nouveau\\x.wav"), racine.Racine() + "/C/Sons/Nouveau/x.wav");
}

TEST_F(CheminsTest, TheExactSpellingWinsWhereTwoSpellingsExist) {
    ASSERT_TRUE(QDir().mkpath(racine.Racine() + "/C/Sons/Pubs"));
    // Needs a file system that tells case apart, since both trees must exist side by side.
    ASSERT_TRUE(QDir().mkpath(racine.Racine() + "/C/SONS/pubs"));
    EXPECT_EQ(CheminNatif("C:\\SONS\\pubs"), racine.Racine() + "/C/SONS/pubs");
    EXPECT_EQ(CheminNatif("C:\\Sons\\Pubs"), racine.Racine() + "/C/Sons/Pubs");
    // A part missing under the exact spelling keeps its own, without hopping to the other branch.
    ASSERT_TRUE(QDir().mkpath(racine.Racine() + "/C/Sons/Pubs/Matin"));
    EXPECT_EQ(CheminNatif("C:\\SONS\\pubs\\matin"), racine.Racine() + "/C/SONS/pubs/matin");
}

TEST_F(CheminsTest, UnmappedDriveIsRefusedAndLogged) {
    ListeIncidents().Vide();
    LogActif = true;
    // The refusal is an empty optional, not an empty path, which a caller could take for the
    // current folder.
    EXPECT_FALSE(CheminNatif("Q:\\Sons\\a.wav").has_value());
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(ListeLog().Item(0).contains("Q:\\Sons\\a.wav"));
}

TEST_F(CheminsTest, DriveFolderInTheRootMapsItsLetter) {
    racine.CreeDossier("D:\\");
    EXPECT_EQ(CheminNatif("D:\\Musique\\"), racine.Racine() + "/D/Musique");
}

TEST_F(CheminsTest, SharesComeFromTheRootsUncFolderOrTheMapFile) {
    // Creating the share makes its folder under UNC in the root, and that is enough to map it,
    // whatever the case used later.
    racine.CreeDossier("\\\\Serveur\\Sons\\");
    EXPECT_EQ(CheminNatif("\\\\serveur\\sons\\JIN.wav"), racine.Racine() + "/UNC/Serveur/Sons/JIN.wav");
    EXPECT_FALSE(CheminNatif("\\\\Autre\\Partage\\x").has_value());
    // A server name without a share names no folder, so it is refused like an unknown share.
    EXPECT_FALSE(CheminNatif("\\\\Serveur").has_value());

    QDir().mkpath(racine.Racine() + "/ailleurs");
    // A relative target such as ailleurs is taken from the root, an absolute one such as /tmp as
    // it stands.
    racine.EcritFichier("Lecteurs.ini", "[Partages]\r\nAutre\\Partage=ailleurs\r\n[Lecteurs]\r\nM=/tmp\r\n");
    // The map is kept in memory, so a file written during the run counts only after this call.
    RechargeCarteLecteurs();
    EXPECT_EQ(CheminNatif("\\\\AUTRE\\partage\\x"), racine.Racine() + "/ailleurs/x");
    EXPECT_EQ(CheminNatif("M:\\"), "/tmp");
}

TEST_F(CheminsTest, DotDotNeverClimbsAboveTheMappedFolder) {
    // The first ".." cancels A, the next two have nothing left to remove and are dropped, so
    // etc\passwd stays below the C folder.
    EXPECT_EQ(CheminNatif("C:\\A\\..\\..\\..\\etc\\passwd"), racine.Racine() + "/C/etc/passwd");
}

TEST_F(CheminsTest, NativePathsComeBackAsPathTexts) {
    EXPECT_EQ(TexteDepuisNatif(racine.Racine() + "/C/Sons/a.wav"), "C:\\Sons\\a.wav");
    EXPECT_EQ(TexteDepuisNatif(racine.Racine() + "/C"), "C:\\");
    racine.CreeDossier("\\\\Serveur\\Sons\\");
    EXPECT_EQ(TexteDepuisNatif(racine.Racine() + "/UNC/Serveur/Sons/x.wav"), "\\\\Serveur\\Sons\\x.wav");
    // A native path that no other mapping covers is given under Z:, which stands for the file
    // system's own root, so the text can be turned back.
    EXPECT_EQ(TexteDepuisNatif("/usr/share/sounds/x.wav"), "Z:\\usr\\share\\sounds\\x.wav");
    EXPECT_EQ(CheminNatif("Z:\\usr\\share"), "/usr/share");
}

// Two spellings of a missing name in one folder: the same one is taken each time, the first of the
// folder's sorted listing, and a name with no spelling at all keeps the one given.
TEST_F(CheminsTest, AmongSeveralSpellingsTheFirstOfTheSortedListingIsTaken) {
    racine.EcritFichier("C:\\Sons\\Titre.WAV", "x");
    racine.EcritFichier("C:\\Sons\\TITRE.wav", "y");
    racine.EcritFichier("C:\\Sons\\Autre.wav", "z");
    // The expected name is taken from the same sorted listing instead of being written out, since
    // the order of the two spellings is up to the sort.
    const QStringList triees = QDir(racine.Racine() + "/C/Sons")
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                   .filter(QStringLiteral("titre.wav"), Qt::CaseInsensitive);
    ASSERT_EQ(triees.size(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CheminNatif("C:\\Sons\\titre.wav"), racine.Racine() + "/C/Sons/" + triees.front());
    EXPECT_EQ(CheminNatif("C:\\Sons\\AUTRE.WAV"), racine.Racine() + "/C/Sons/Autre.wav");
    EXPECT_EQ(CheminNatif("C:\\Sons\\absent.gpx"), racine.Racine() + "/C/Sons/absent.gpx");
}
