/*
 * Checks how version numbers become dates and texts, and how the program, a file and the system
 * folders report theirs. A table drives the conversion from a build stamp to a date and from that
 * date back to a version text. The program's own version is compared with the constants it was
 * built with. The last two tests work on a temporary root that stands for the Windows disk, and
 * use global state such as VersionProduitFichier.
 */
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/version.h"
#include "foundation/version_construction.h"
#include "support/racine_temporaire.h"

#include <QRegularExpression>

namespace {

// The three numbers pack a moment: year, then month times 100 plus day, then hour times 100 plus
// minute. So 2016, 105, 905 is 5 January 2016 at 09:05.
struct CasTampon {
    int32_t majeure;
    int32_t mineure;
    int32_t revision;
    const char* description;
    QDateTime date;
    const char* texte;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasTampon; it gives failing cases a readable value.
void PrintTo(const CasTampon& c, std::ostream* os) {
    *os << c.majeure << '.' << c.mineure << '.' << c.revision << " \"" << c.description << '"';
}

class TamponTest : public ::testing::TestWithParam<CasTampon> {};

TEST_P(TamponTest, ReadsTheBuildMomentAndItsVersionText) {
    const CasTampon& c = GetParam();
    const QDateTime date =
        DateDepuisTampon(c.majeure, c.mineure, c.revision, QString::fromUtf8(c.description));
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(TexteVersionDate(date), QString::fromUtf8(c.texte));
}

QDateTime Le(int a, int m, int j, int h = 0, int mi = 0) {
    return QDateTime(QDate(a, m, j), QTime(h, mi));
}

// Excess days, hours and minutes carry over: 2460 is 24 h 60 min, hence 01:00 the next day. When
// the year is below 2000 the description supplies the date, as the 1999 row shows, where it wins
// over numbers that would form a date themselves. A description that holds no date gives 1 January
// 2000.
INSTANTIATE_TEST_SUITE_P(
    Cas, TamponTest,
    ::testing::Values(CasTampon{2016, 1226, 1439, "", Le(2016, 12, 26, 14, 39), "2016.1226.1439"},
                      CasTampon{2016, 105, 905, "", Le(2016, 1, 5, 9, 5), "2016.0105.0905"},
                      CasTampon{2016, 1232, 0, "", Le(2017, 1, 1), "2017.0101.0000"}, // day carries
                      CasTampon{2016, 1226, 2460, "", Le(2016, 12, 27, 1, 0),
                                "2016.1227.0100"}, // hour carries
                      CasTampon{2016, 1231, 2400, "", Le(2017, 1, 1), "2017.0101.0000"},
                      CasTampon{2000, 101, 0, "", Le(2000, 1, 1), "2000.0101.0000"},
                      CasTampon{1, 0, 0, "ZQ3_Rotalier", Le(2000, 1, 1), "2000.0101.0000"},
                      CasTampon{1, 0, 0, "26/12/2016 14:39", Le(2016, 12, 26, 14, 39), "2016.1226.1439"},
                      CasTampon{1999, 1226, 1439, "31/12/1999", Le(1999, 12, 31), "1999.1231.0000"}));

TEST(Version, TheProgramsVersionIsItsBuildStamp) {
    // Both later parts are padded to four digits, so a revision of 905 reads "0905".
    const QString attendu = QStringLiteral("%1.%2.%3")
                                .arg(ZQ3_VERSION_MAJEURE)
                                .arg(ZQ3_VERSION_MINEURE, 4, 10, QChar(u'0'))
                                .arg(ZQ3_VERSION_REVISION, 4, 10, QChar(u'0'));
    EXPECT_EQ(VersionApplication(), attendu);
    EXPECT_GE(DateApplication().date().year(), 2024);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{4}\\.\\d{4}$"))
                    .match(VersionApplication())
                    .hasMatch());
}

TEST(Version, ProductVersionTextShowsTheFirstSecondAndFourthComponents) {
    // Packs two 16-bit components into one value. The shift is done unsigned, because a high half
    // above 32767 reaches the sign bit.
    auto moitie = [](int32_t haut, int32_t bas) {
        return static_cast<int32_t>((uint32_t(haut) << 16) | uint32_t(bas));
    };
    EXPECT_EQ(TexteVersionProduit(moitie(3, 47), moitie(0, 30)), QStringLiteral("03.47.030"));
    EXPECT_EQ(TexteVersionProduit(moitie(6, 1), moitie(0, 7)), QStringLiteral("06.01.007"));
    // Longer components keep only their last digits, two for the first and second and three for
    // the fourth: 2016 gives 16 and 1226 gives 26. The third, 1439, does not appear.
    EXPECT_EQ(TexteVersionProduit(moitie(2016, 1226), moitie(1439, 0)), QStringLiteral("16.26.000"));
    EXPECT_EQ(TexteVersionProduit(moitie(10, 0), moitie(19041, 1)), QStringLiteral("10.00.001"));
    EXPECT_EQ(TexteVersionProduit(moitie(65535, 65535), moitie(0, 65535)), QStringLiteral("35.35.535"));
}

TEST(Version, WordsOfAThirtyTwoBitValue) {
    EXPECT_EQ(LOWORD(0x12345678), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678), 0x1234);
    // All 32 bits are set, and each word must come back as an unsigned 65535, not as -1.
    EXPECT_EQ(LOWORD(-1), 65535);
    EXPECT_EQ(HIWORD(-1), 65535);
    EXPECT_EQ(HIWORD(0xFFFF), 0);
}

TEST_F(TestAvecRacine, VersionFichierEmptiesTheTextAndReportsNothing) {
    racine.EcritFichier("C:\\Outils\\ffmpeg", "binary");
    VersionProduitFichier = QStringLiteral("03.47.030");
    VersionFichier("C:\\Outils\\ffmpeg");
    EXPECT_EQ(VersionProduitFichier, QString());
    // Filled again so that the check on the absent file cannot pass on the text emptied by the
    // previous call.
    VersionProduitFichier = QStringLiteral("03.47.030");
    VersionFichier("C:\\Absent\\x.dll");
    EXPECT_EQ(VersionProduitFichier, QString());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(TestAvecRacine, SystemFoldersArePathTextsOnTheMappedDisk) {
    EXPECT_EQ(GetWinDir(), QStringLiteral("C:\\Windows"));
    EXPECT_EQ(GetWinSysDir(), QStringLiteral("C:\\Windows\\System32"));
    racine.EcritFichier("C:\\Windows\\System32\\UniDAQ.dll", "x");
    EXPECT_EQ(CheminNatif(AjouteBackslash(GetWinSysDir()) + QStringLiteral("UniDAQ.dll")),
              racine.Natif("C:\\Windows\\System32\\UniDAQ.dll"));
}

} // namespace
