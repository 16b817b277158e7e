/*
 * Asks about files, patterns, sizes and free space through Windows paths that a temporary folder
 * tree stands in for, and checks the labels made from byte counts. The ExistenceTest fixture
 * builds a small C:\Sons folder that the path tables and the listing tests share, so an entry
 * added there changes their expected names and counts. Several cases also look at the incident
 * list, because a missing file or drive is an ordinary answer and not an error to report.
 */
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/tailles_fichiers.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QLocale>

class ExistenceTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        racine.EcritFichier("C:\\Sons\\Titre.mp3", "abcde");
        racine.EcritFichier("C:\\Sons\\Vide.wav", "");
        racine.EcritFichier("C:\\Sons\\.cache", "x");
        racine.CreeDossier("C:\\Sons\\Archives");
    }
};

struct CasExistence {
    const char* chemin;
    bool nonVide;
    bool attendu;
};

class ExistenceCas : public ExistenceTest, public ::testing::WithParamInterface<CasExistence> {};

// Both call forms must agree: the non-empty demand goes in as the third argument in one, and as
// the last of five in the other.
TEST_P(ExistenceCas, AnswersLikeTheDirectorySearch) {
    const CasExistence& c = GetParam();
    const QString chemin = QString::fromUtf8(c.chemin);
    EXPECT_EQ(File_Exist(chemin, "Test:Cas", c.nonVide), c.attendu);
    // The main window's test gives the same answer.
    EXPECT_EQ(File_Exist(chemin, "Test:Cas", true, QString(), c.nonVide), c.attendu);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

// Outer blanks and letter case do not count. Vide.wav exists with 0 bytes, so only the non-empty
// demand turns it down, while a folder passes that demand. "Titre  .mp3" has two blanks before the
// dot, and both go before Titre.mp3 is found.
INSTANTIATE_TEST_SUITE_P(
    Chemins, ExistenceCas,
    ::testing::Values(
        CasExistence{"C:\\Sons\\Titre.mp3", false, true}, CasExistence{"  C:\\sons\\TITRE.MP3 ", true, true},
        CasExistence{"C:\\Sons\\Absent.mp3", false, false}, CasExistence{"", false, false},
        CasExistence{"   ", false, false}, CasExistence{"C:\\Sons\\Vide.wav", false, true},
        CasExistence{"C:\\Sons\\Vide.wav", true, false}, CasExistence{"C:\\Sons\\Archives", true, true},
        CasExistence{"C:\\Sons\\*.wav", false, true},
        // A pattern's size cannot be read: the non-empty demand keeps it.
        CasExistence{"C:\\Sons\\*.wav", true, true}, CasExistence{"C:\\Sons\\T?tre.*", false, true},
        CasExistence{"C:\\Sons\\*.ogg", false, false}, CasExistence{"C:\\Sons\\*.*", false, true},
        CasExistence{"C:\\Vide\\*.*", false, false},
        // Blanks before the dot are tried without first.
        CasExistence{"C:\\Sons\\Titre .mp3", false, true}, CasExistence{"C:\\Sons\\Titre  .mp3", true, true},
        CasExistence{"Q:\\Sons\\Titre.mp3", false, false}));

// There is no "Autre.mp3" here, so the name must also be tried with its blank, not just without
// it.
TEST_F(ExistenceTest, ANameWithABlankBeforeTheDotIsFoundAsGiven) {
    racine.EcritFichier("C:\\Sons\\Autre .mp3", "x");
    EXPECT_TRUE(File_Exist("C:\\Sons\\Autre .mp3"));
}

// "*.*" also takes Archives, which has no dot, as the Windows search does. The last argument set
// to true leaves folders out, so the four entries become three.
TEST_F(ExistenceTest, PatternsMatchEveryNameWhateverTheCaseHiddenIncluded) {
    QStringList noms;
    for (const QString& n : EntreesSelonMotif(racine.Natif("C:\\Sons"), "*.*", false))
        noms << n.section('/', -1);
    EXPECT_EQ(noms, QStringList({".cache", "Archives", "Titre.mp3", "Vide.wav"}));
    EXPECT_EQ(EntreesSelonMotif(racine.Natif("C:\\Sons"), "*.*", true).size(), 3);
    EXPECT_EQ(EntreesSelonMotif(racine.Natif("C:\\Sons"), "*.MP3", true).size(), 1);
}

// Read as a set, "[BL]*.mp3" would match both B.mp3 and "Best [Live].mp3"; the empty result shows
// that brackets are plain characters. The dot is plain too: "Best*.mp3" passes over "Bestxmp3".
TEST_F(ExistenceTest, OnlyStarAndQuestionMarkAreWildcards) {
    racine.EcritFichier("C:\\Live\\Best [Live].mp3", "x");
    racine.EcritFichier("C:\\Live\\B.mp3", "x");
    racine.EcritFichier("C:\\Live\\Bestxmp3", "x");
    EXPECT_EQ(EntreesSelonMotif(racine.Natif("C:\\Live"), "Best [Live]*", true).size(), 1);
    EXPECT_TRUE(EntreesSelonMotif(racine.Natif("C:\\Live"), "[BL]*.mp3", true).isEmpty());
    EXPECT_EQ(EntreesSelonMotif(racine.Natif("C:\\Live"), "?.mp3", true).size(), 1);
    EXPECT_EQ(EntreesSelonMotif(racine.Natif("C:\\Live"), "Best*.mp3", true).size(), 1);
}

// 0 is the size of a real empty file and -1 stands for no size, so a caller has to tell the two
// apart.
struct CasTaille {
    const char* chemin;
    int64_t attendu;
};

class TailleCas : public ExistenceTest, public ::testing::WithParamInterface<CasTaille> {};

TEST_P(TailleCas, SizeInBytesOrMinusOne) {
    EXPECT_EQ(TailleDuFichier(QString::fromUtf8(GetParam().chemin)), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(Fichiers, TailleCas,
                         ::testing::Values(CasTaille{"C:\\Sons\\Titre.mp3", 5},
                                           CasTaille{"c:\\SONS\\titre.mp3", 5},
                                           CasTaille{"C:\\Sons\\Vide.wav", 0},
                                           CasTaille{"C:\\Sons\\Absent.wav", -1},
                                           CasTaille{"C:\\Sons\\Archives", -1},
                                           CasTaille{"C:\\Sons\\*.mp3", -1}, CasTaille{"", -1}));

TEST_F(ExistenceTest, AFileThatCannotBeOpenedHasNoSize) {
    // The injected fault makes reading fail with error 70. A size that cannot be read does not
    // count as empty, so the demand below still passes.
    Fautes_().Ajoute(racine.Natif("C:\\Sons\\Titre.mp3"), OperationFichier::Lecture, 70);
    EXPECT_EQ(TailleDuFichier("C:\\Sons\\Titre.mp3"), -1);
    // It still exists, even for a non-empty demand.
    EXPECT_TRUE(File_Exist("C:\\Sons\\Titre.mp3", "", true));
}

// 2^32 + 7 is 4294967303; a size cut to 32 bits would come back as 7.
TEST_F(ExistenceTest, SizeIsSixtyFourBits) {
    const QString natif = racine.Natif("C:\\Sons\\Gros.s48");
    QFile f(natif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize((int64_t(1) << 32) + 7)); // sparse: no disk used
    f.close();
    EXPECT_EQ(TailleDuFichier("C:\\Sons\\Gros.s48"), (int64_t(1) << 32) + 7);
}

struct CasLibelle {
    double octets;
    const char* anglais;
    const char* allemand;
};

class LibSizeTest : public TestAvecRacine, public ::testing::WithParamInterface<CasLibelle> {
protected:
    // The default locale belongs to the whole process, so the system's is put back for the tests
    // that follow.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        TestAvecRacine::TearDown();
    }
};

TEST_P(LibSizeTest, UnitsOf1024InTheRegionalFormat) {
    const CasLibelle& c = GetParam();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LibSize(c.octets), QString::fromUtf8(c.anglais));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LibSize(c.octets), QString::fromUtf8(c.allemand));
}

// The value is divided by 1024 until it falls below it: 1023 stays in bytes, 1536 gives 1.50 Ko.
// 1024^8 is 1.00 Yo, and 1024^9 shows 1,024.00 Yo because no ninth division takes place.
INSTANTIATE_TEST_SUITE_P(
    Tailles, LibSizeTest,
    ::testing::Values(CasLibelle{0, "0.00 Octets", "0,00 Octets"},
                      CasLibelle{512, "512.00 Octets", "512,00 Octets"},
                      CasLibelle{1023, "1,023.00 Octets", "1.023,00 Octets"},
                      CasLibelle{1024, "1.00 Ko", "1,00 Ko"}, CasLibelle{1536, "1.50 Ko", "1,50 Ko"},
                      CasLibelle{1048576, "1.00 Mo", "1,00 Mo"},
                      CasLibelle{13345856881.0, "12.43 Go", "12,43 Go"},
                      CasLibelle{1208925819614629174706176.0, "1.00 Yo", "1,00 Yo"},
                      // Eight divisions at the most.
                      CasLibelle{1237940039285380274899124224.0, "1,024.00 Yo", "1.024,00 Yo"}));

// Empty, blank and unknown drives all give 0 without an incident. The real figure depends on the
// machine's disk, so it is only compared with 0.
TEST_F(TestAvecRacine, FreeSpaceOfADisk) {
    EXPECT_EQ(EspaceLibreOctets(""), 0);
    EXPECT_EQ(EspaceLibreOctets("   "), 0);
    EXPECT_GT(EspaceLibreOctets("C:\\"), 0);
    EXPECT_EQ(EspaceLibreOctets("Q:\\"), 0);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}
