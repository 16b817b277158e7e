/*
 * Checks the functions that turn numbers, durations, dates, file names and keys into text, and
 * those that read stored dates back. Most of it is tables of input and expected text, run as
 * parameterized suites or as loops inside one test. Where a function can report a fault, the test
 * also looks at ListeIncidents(), because an odd result returned quietly and a reported one are
 * different outcomes. The date formatting tests change Qt's default locale, which is shared by the
 * whole process, and so have to put it back.
 */
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "support/racine_temporaire.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

// ---- N2S -------------------------------------------------------------------------------------

struct CasN2S {
    double valeur;
    int16_t largeur;
    int16_t decimales;
    const char* remplissage;
    const char* attendu;
};

// GoogleTest finds this overload through the type's namespace and uses it to name a failing case;
// without it the report would show the raw bytes of the struct.
void PrintTo(const CasN2S& c, std::ostream* os) {
    *os << "N2S(" << c.valeur << ", " << c.largeur << ", " << c.decimales << ", \"" << c.remplissage << "\")";
}

class N2STest : public TestAvecRacine, public ::testing::WithParamInterface<CasN2S> {};

TEST_P(N2STest, WritesTheFixedWidthText) {
    const CasN2S& c = GetParam();
    EXPECT_EQ(N2S(c.valeur, c.largeur, c.decimales, QString::fromUtf8(c.remplissage)),
              QString::fromUtf8(c.attendu));
    EXPECT_EQ(ListeIncidents().NbItems(), 0) << "no fault is reported for a well-formed call";
}

// N2S adds 0.005, rounds to the decimals asked, then fits the digits to the width from the right.
// For 1.234 with two decimals, 1.239 rounds to 1.24 and two blanks bring it to six characters. An
// empty fill means blanks and a longer one gives its first character, so "Xyz" pads with X. The
// sign comes last, which is why -1234 in four places comes out five wide.
INSTANTIATE_TEST_SUITE_P(
    Cas, N2STest,
    ::testing::Values(CasN2S{1.234, 6, 2, "", "  1.24"},       // 0.005 is always added
                      CasN2S{0.05, 5, 2, "", " 0.06"},         // a zero goes before the point
                      CasN2S{0.05, 5, 2, "0", "00.06"},        //
                      CasN2S{7, 3, 0, "0", "007"},             //
                      CasN2S{12345, 3, 0, "", "345"},          // left digits are lost
                      CasN2S{-1.5, 5, 1, "", " -1.5"},         // the sign takes the last blank
                      CasN2S{-5, 4, 0, "0", "-005"},           // the sign replaces a leading fill
                      CasN2S{-1234, 4, 0, "", "-1234"},        // one wider than asked
                      CasN2S{2.5, 3, 0, "", "  3"},            // 2.505 rounds up
                      CasN2S{0, 3, 0, "", "  0"},              //
                      CasN2S{0, 4, 2, "", "0.00"},             // the point's place takes the first character
                      CasN2S{14, 2, 0, "0", "14"},             //
                      CasN2S{1, 1, 0, "", "1"},                //
                      CasN2S{123.456, 8, 3, "0", "0123.461"},  // 123.461 scaled exactly
                      CasN2S{9.995, 5, 2, "", "10.00"},        //
                      CasN2S{12.3, 4, 2, "", "2.31"},          // digits cut on the left, then the point
                      CasN2S{0.5, 4, 0, "*", "***1"},          // 0.505 rounds to 1
                      CasN2S{123.45, 8, 2, "*", "**123.46"},   // a fill that is no digit spells no number
                      CasN2S{3e12, 12, 0, "", "  2147483647"}, // capped to the 32-bit range
                      CasN2S{-0.0, 2, 0, "", " 0"},            // minus zero is not negative
                      CasN2S{-0.001, 5, 2, "", "-0.01"},       //
                      CasN2S{42, 0, 0, "", ""},                //
                      CasN2S{1999, 4, 0, "0", "1999"}, CasN2S{5, 2, 0, "Xyz", "X5"}));

TEST_F(TestAvecRacine, N2SReportsAFaultWithTheValueAndKeepsWhatItBuilt) {
    // Two decimals cannot fit in two characters with a point: the text stays as far as it was built.
    EXPECT_EQ(N2S(-7.25, 2, 2, "0"), QStringLiteral("-26"));
    // An ASSERT, so that Item(0) is not read from an empty list.
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Err:5 (")));
    // The incident carries the value without its sign: 7.25 for a call made with -7.25.
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Source:Lib_Public:N2S |Value: 7.25:30")));
}

TEST_F(TestAvecRacine, N2SOfANegativeWidthIsReported) {
    // A width of 0 also gives an empty text but counts as a well-formed call; a negative one
    // leaves an incident.
    EXPECT_EQ(N2S(1, -1, 0, ""), QString());
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

TEST_F(TestAvecRacine, N2SOfNotANumberIsReportedAsAnOverflow) {
    EXPECT_EQ(N2S(std::numeric_limits<double>::quiet_NaN(), 3, 0, ""), QStringLiteral(" -0"));
    // More than one incident is allowed here, but the first has to be the overflow.
    ASSERT_GE(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Err:6 (")));
}

// ---- RemplaceChaine and Cadrer -----------------------------------------------------------------

TEST_F(TestAvecRacine, RemplaceChaineOverwritesWithoutChangingTheLength) {
    // The arguments after the two texts are a position counted from 1 and the number of characters
    // to overwrite. The replacement is cut by that number, by its own length and by the end of the
    // text: at position 6 just the X fits, and "XYZ" with a count of 2 writes XY.
    EXPECT_EQ(RemplaceChaine("abcdef", "XY", 5, 3), QStringLiteral("abcdXY"));
    EXPECT_EQ(RemplaceChaine("abcdef", "XY", 6, 3), QStringLiteral("abcdeX"));
    EXPECT_EQ(RemplaceChaine("abcdef", "XYZ", 2, 2), QStringLiteral("aXYdef"));
    EXPECT_EQ(RemplaceChaine("abcdef", "XY", 7, 3), QStringLiteral("abcdef"));
    // Position 0 gives an empty text, while a position past the end leaves the text as it was;
    // neither is reported. A negative count, further down, also keeps the text but does leave an
    // incident.
    EXPECT_EQ(RemplaceChaine("abcdef", "XY", 0, 3), QString());
    EXPECT_EQ(RemplaceChaine("abcdef", "", 1, 3), QStringLiteral("abcdef"));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    EXPECT_EQ(RemplaceChaine("abcdef", "XY", 1, -1), QStringLiteral("abcdef"));
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Lib_Public:RemplaceChaine")));
}

TEST(Cadrer, PadsOrCutsToTheWidth) {
    EXPECT_EQ(Cadrer("abc", "", 5), QStringLiteral("abc  "));
    // Cadrer keeps the left part when it cuts, so "abcdef" in four places is "abcd"; N2S does the
    // opposite and keeps the right-hand digits.
    EXPECT_EQ(Cadrer("abcdef", "*", 4), QStringLiteral("abcd"));
    // Just the first character of the fill is used. An empty fill means blanks, as in the first
    // case.
    EXPECT_EQ(Cadrer("12", "*-", 8), QStringLiteral("12******"));
    EXPECT_EQ(Cadrer("", " ", 8), QStringLiteral("        "));
    EXPECT_EQ(Cadrer("abc", "", 0), QString());
    EXPECT_EQ(Cadrer("abc", "", -1), QString());
}

// ---- Durations ---------------------------------------------------------------------------------

struct CasDureeHeure {
    int32_t ms;
    bool interrogation;
    const char* attendu;
};

class DureeMsHeureTexteTest : public ::testing::TestWithParam<CasDureeHeure> {};

TEST_P(DureeMsHeureTexteTest, WritesMinutesAndHours) {
    EXPECT_EQ(DureeMsHeureTexte(GetParam().ms, GetParam().interrogation),
              QString::fromUtf8(GetParam().attendu))
        << GetParam().ms;
}

// Milliseconds are rounded to whole seconds first, and the zero test comes after, so 400 ms counts
// as no duration. A half goes to the even second: 500 gives 0 but 1500 gives 2. Hours appear when
// there are some, without a leading zero: 3725000 ms is 3725 s, that is 1 h, 2 min and 5 s.
INSTANTIATE_TEST_SUITE_P(Cas, DureeMsHeureTexteTest,
                         ::testing::Values(CasDureeHeure{0, true, "??:??"}, CasDureeHeure{0, false, "00:00"},
                                           CasDureeHeure{400, true, "??:??"},  // rounds to 0 s
                                           CasDureeHeure{500, false, "00:00"}, // half to even
                                           CasDureeHeure{1500, false, "00:02"},
                                           CasDureeHeure{65000, false, "01:05"},
                                           CasDureeHeure{3599499, false, "59:59"},
                                           CasDureeHeure{3725000, false, "1:02:05"},
                                           CasDureeHeure{36000000, true, "10:00:00"}));

struct CasDureeMs {
    double ms;
    // Width of the minutes. With 0 the minutes are left out altogether, even when there are some:
    // 65430 ms then reads " 5:43".
    int16_t largeur;
    const char* remplissage;
    const char* attendu;
};

class DureeMsTexteTest : public TestAvecRacine, public ::testing::WithParamInterface<CasDureeMs> {};

TEST_P(DureeMsTexteTest, WritesMinutesSecondsAndHundredths) {
    const CasDureeMs& c = GetParam();
    EXPECT_EQ(DureeMsTexte(c.ms, c.largeur, QString::fromUtf8(c.remplissage)), QString::fromUtf8(c.attendu))
        << c.ms;
}

// Hundredths are cut, not rounded: 65439.9 ms is 1 min 5 s and 43 hundredths. From 500000000 ms
// on, the text is that of zero; one millisecond less still gives 8333 minutes, 19 seconds and 99
// hundredths. The minutes field grows when the number needs it, so 1000 minutes are shown in full
// even with a width of 2.
INSTANTIATE_TEST_SUITE_P(
    Cas, DureeMsTexteTest,
    ::testing::Values(CasDureeMs{65430, 2, " ", " 1:05:43"}, CasDureeMs{65430, 0, " ", " 5:43"},
                      CasDureeMs{600000000, 2, " ", " 0:00:00"}, CasDureeMs{500000000, 2, " ", " 0:00:00"},
                      CasDureeMs{499999999, 2, " ", "8333:19:99"}, CasDureeMs{65439.9, 2, "0", "01:05:43"},
                      CasDureeMs{65430, 7, " ", " 1:05:43"}, // other widths are 2
                      CasDureeMs{65430, 4, " ", "   1:05:43"}, CasDureeMs{6000000, 2, " ", "100:00:00"},
                      CasDureeMs{9000000, 4, " ", "150:00:00"}, // above 99 minutes: 3
                      CasDureeMs{60000000, 2, " ", "1000:00:00"}, CasDureeMs{999, 2, "", " 0:00:99"}));

struct CasDureeSec {
    int32_t secondes;
    // Width of the minutes, as for DureeMsTexte, except that 0 does not drop them: 185 seconds
    // with a width of 0 gives "03:05", the same as a width of 2.
    int16_t largeur;
    const char* remplissage;
    const char* attendu;
};

class DureeSecTexteTest : public TestAvecRacine, public ::testing::WithParamInterface<CasDureeSec> {};

TEST_P(DureeSecTexteTest, WritesMinutesAndSeconds) {
    const CasDureeSec& c = GetParam();
    EXPECT_EQ(DureeSecTexte(c.secondes, c.largeur, QString::fromUtf8(c.remplissage)),
              QString::fromUtf8(c.attendu))
        << c.secondes;
}

// 185 seconds are 3 minutes and 5 seconds. A negative duration is written as the bare number, with
// no colon. At 100 minutes a width of 4 is not kept, so 6000 gives "100:00" with no blank in
// front. 600000000 seconds make 10000000 minutes, eight digits whose last six are all zeros.
INSTANTIATE_TEST_SUITE_P(
    Cas, DureeSecTexteTest,
    ::testing::Values(CasDureeSec{59, 2, " ", " 0:59"}, CasDureeSec{6000, 4, " ", "100:00"},
                      CasDureeSec{-5, 2, " ", "-5"}, CasDureeSec{185, 3, "", "  3:05"},
                      CasDureeSec{185, 0, "0", "03:05"}, CasDureeSec{185, 4, " ", "   3:05"},
                      CasDureeSec{60000, 2, " ", "1000:00"}, CasDureeSec{600000, 2, " ", "10000:00"},
                      CasDureeSec{6000000, 2, " ", "100000:00"}, CasDureeSec{0, 2, " ", " 0:00"},
                      // Minutes wider than six digits keep their last six; a fill of another character.
                      CasDureeSec{600000000, 2, " ", "000000:00"}, CasDureeSec{185, 3, "*", "**3:05"},
                      CasDureeSec{3599, 3, "0", "059:59"}));

TEST(DureeSecTexte, TheFillDefaultsToABlank) {
    EXPECT_EQ(DureeSecTexte(185, 3), QStringLiteral("  3:05"));
}

// ---- Dates -------------------------------------------------------------------------------------

struct CasDate {
    const char* texte;
    QDate attendu;
};

// The quotes make blanks inside a case visible in the report, as in "0099  01".
void PrintTo(const CasDate& c, std::ostream* os) {
    *os << '"' << c.texte << '"';
}

class TexteEnDateTest : public ::testing::TestWithParam<CasDate> {};

TEST_P(TexteEnDateTest, ReadsTheDatabaseDate) {
    EXPECT_EQ(TexteEnDate(QString::fromUtf8(GetParam().texte)), GetParam().attendu)
        << TexteEnDate(QString::fromUtf8(GetParam().texte)).toString(Qt::ISODate).toStdString();
}

// The text is cut into four, two and two characters, and a piece that is no number counts as 0.
// Years 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999. Month and day then carry
// over: the empty text is year 2000, month 0, which is December 1999, and day 0 of that is 30
// November. In "2024-1-5" month -1 is November 2023, and day -5 counts back from 31 October, which
// is day 0, to the 26th. A date beyond 9999 gives 1 January 3001.
INSTANTIATE_TEST_SUITE_P(Cas, TexteEnDateTest,
                         ::testing::Values(CasDate{"20240229", QDate(2024, 2, 29)},
                                           CasDate{"20231301", QDate(2024, 1, 1)},   // month 13
                                           CasDate{"99999999", QDate(3001, 1, 1)},   // beyond the year 9999
                                           CasDate{"", QDate(1999, 11, 30)},         // year 0, month 0, day 0
                                           CasDate{"20230229", QDate(2023, 3, 1)},   // day carries
                                           CasDate{"20240100", QDate(2023, 12, 31)}, // day 0
                                           CasDate{"20240001", QDate(2023, 12, 1)},  // month 0
                                           CasDate{"00290101", QDate(2029, 1, 1)},   //
                                           CasDate{"00300101", QDate(1930, 1, 1)},   //
                                           CasDate{"01001231", QDate(100, 12, 31)},  //
                                           CasDate{"0099  01", QDate(1998, 12, 1)},  // blank month is 0
                                           CasDate{"2024abcd", QDate(2023, 11, 30)}, //
                                           CasDate{"99991231", QDate(9999, 12, 31)},
                                           CasDate{"99991232", QDate(3001, 1, 1)},
                                           CasDate{"2024-1-5", QDate(2023, 10, 26)})); // "-1" then "-5"

// A stored date as the song lists show it and sort it: what TexteEnDate's date writes with Qt's formats.
TEST_P(TexteEnDateTest, IsShownAndSortedAsItsDateWrites) {
    const QByteArray octets = QByteArray(GetParam().texte);
    const QDate date = TexteEnDate(QString::fromLatin1(octets));
    QString affichee, tri;
    // DateStockee works from the stored bytes and fills both texts in one call. It runs on the
    // same cases as TexteEnDate, so a row added above also checks that the two readings still
    // agree.
    DateStockee(octets, affichee, tri);
    EXPECT_EQ(affichee, date.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(tri, date.toString(QStringLiteral("yyyyMMdd")));
}

TEST(DateEnTexte, WritesAsQtsFormatsWrite) {
    // The list holds the years a plain four-digit writer would get wrong: 100 and 1 need leading
    // zeros, 10000 has five digits and -44 has a sign. The invalid date has to match Qt as well.
    for (const QDate& d : {QDate(2016, 12, 1), QDate(100, 1, 9), QDate(1, 2, 3), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate(), QDate(2024, 2, 29)}) {
        EXPECT_EQ(DateEnAAAAMMJJ(d), d.toString(QStringLiteral("yyyyMMdd"))) << d.toString().toStdString();
        EXPECT_EQ(DateEnJJMMAAAA(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toString().toStdString();
    }
}

TEST(TexteEnDate, APieceBeyondSixteenBitsGivesNoDate) {
    // The first four characters are the year, and "9e99" reads as a number with an exponent, far
    // too large for a 16-bit integer. The result is the same date as for a year past 9999.
    EXPECT_EQ(TexteEnDate("9e99"), QDate(3001, 1, 1));
}

class FormatDateHeureTest : public ::testing::Test {
protected:
    // The expected texts hold French names and separators, so the locale is set here and does not
    // depend on the machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // The 42 milliseconds are there on purpose: the formats used stop at the second, and the round
    // trip through a cell has to account for the loss.
    const QDateTime moment{QDate(2016, 12, 6), QTime(9, 5, 7, 42)};
};

TEST_F(FormatDateHeureTest, WritesThePicture) {
    // Letters are read without regard to case, and "mm" is the month unless it follows an hour
    // field: "mm hh mm" gives month 12, hour 09, minute 05. "n" stands for the minutes wherever it
    // is. A single letter is written without a leading zero, other words such as "Le" are kept,
    // and an empty picture gives the time alone.
    const struct {
        const char* format;
        const char* attendu;
    } cas[] = {
        {"", "09:05:07"},
        {"dd/MM/yyyy HH:MM:SS", "06/12/2016 09:05:07"}, // MM after an hour field is the minutes
        {"hhmmss", "090507"},
        {"d/m/yy h:n:s", "6/12/16 9:5:7"},
        {"yyyymmdd", "20161206"},
        {"dd/MM", "06/12"},
        {"mm hh mm", "12 09 05"},
        {"Le dd à hh", "Le 06 à 09"},
        {"Short Time", "09:05"},
        {"Short Date", "06/12/2016"},
        {"ddd hh:mm", "mar. 09:05"}, // the weekday's short name, not the day twice
        {"dddd dd/mm", "mardi 06/12"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FormatDateHeure(moment, QString::fromUtf8(c.format)), QString::fromUtf8(c.attendu))
            << c.format;
}

TEST_F(FormatDateHeureTest, SeparatorsFollowTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The "/" of a picture stands for the locale's date separator, a point in German, so this text
    // must not be used where the program reads its own dates back.
    EXPECT_EQ(FormatDateHeure(moment, "dd/mm/yyyy hh:nn"), QStringLiteral("06.12.2016 09:05"));
}

TEST_F(FormatDateHeureTest, TheWeekdayIsNamedInTheOperatorsLanguage) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(FormatDateHeure(moment, "ddd hh:mm"), QStringLiteral("Tue 09:05"));
}

TEST_F(FormatDateHeureTest, AnInvalidDateGivesAnEmptyText) {
    EXPECT_EQ(FormatDateHeure(QDateTime(), "dd/MM/yyyy"), QString());
}

// What the program writes in its cells and reads back keeps "/" and ":" under every locale: under a
// locale whose separators differ, the cells still read as the readers' fixed form.
TEST_F(FormatDateHeureTest, TheCellsFormIsTheSameUnderEveryLocale) {
    // German, Turkish and Finnish write dates with points, so a cell written through the default
    // locale would fail here even if it passed under the French one.
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Turkish, QLocale::Turkey),
          QLocale(QLocale::Finnish), QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(DateHeureCellule(moment), QStringLiteral("06/12/2016 09:05:07"));
        EXPECT_EQ(FormatDateHeureFixe(moment, QStringLiteral("dd/MM/yyyy")), QStringLiteral("06/12/2016"));
        // The text stops at the second, so reading it back gives the moment less its 42
        // milliseconds.
        EXPECT_EQ(QDateTime::fromString(DateHeureCellule(moment), QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                  moment.addMSecs(-42));
    }
    EXPECT_EQ(FormatDateHeureFixe(QDateTime(), QStringLiteral("dd/MM/yyyy")), QString());
}

// ---- Cleaning ----------------------------------------------------------------------------------

TEST(NomFichierValide, CleansNames) {
    // Forbidden characters become blanks, but a colon in second place is kept as a drive's. Three
    // dots are removed before two: "a....b" keeps one dot, where removing pairs first would leave
    // none. Three blanks become one in a single pass: in "x:::::::y" the first colon stays and the
    // other six make six blanks, which end as two. Blanks before a backslash and at either end go
    // too.
    const struct {
        const char* nom;
        const char* attendu;
    } cas[] = {
        {"C:\\Sons\\Titre: A/B?.mp3", "C:\\Sons\\Titre  A B .mp3"},
        {"Best of... 100%", "Best of 100"},
        {"C:\\Dossier \\Son.wav", "C:\\Dossier\\Son.wav"},
        {"C:\\Dossier   \\Son.wav", "C:\\Dossier\\Son.wav"},
        {"\\\\Serveur\\Sons\\a:b.wav", "\\\\Serveur\\Sons\\a b.wav"},
        {"a..b", "ab"},
        {"a....b", "a.b"},
        {"C:", "C:"},
        {"  <titre>  ", "titre"},
        {"A:  :B", "A: B"}, // three blanks become one, in one pass
        {"x:::::::y", "x:  y"},
        {"1,2", "1 2"},
        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(NomFichierValide(QString::fromUtf8(c.nom)), QString::fromUtf8(c.attendu)) << c.nom;
}

TEST(SansJoker, FindsWildcards) {
    // True means that the text holds no wildcard. The double quote and the bar count as wildcards
    // along with the star and the question mark.
    EXPECT_TRUE(SansJoker("abc"));
    EXPECT_TRUE(SansJoker(""));
    for (const char* t : {"a*c", "a?c", "a\"c", "a|c"})
        EXPECT_FALSE(SansJoker(t)) << t;
}

TEST(AjouteBackslash, EndsAFolderPath) {
    EXPECT_EQ(AjouteBackslash("C:\\Sons"), QStringLiteral("C:\\Sons\\"));
    EXPECT_EQ(AjouteBackslash("C:\\Sons\\"), QStringLiteral("C:\\Sons\\"));
    // An empty path stays empty; a lone backslash would name the root of the current drive.
    EXPECT_EQ(AjouteBackslash(""), QString());
    EXPECT_EQ(AjouteBackslash("C:"), QStringLiteral("C:\\"));
}

TEST(TexteImprimable, BlanksWhatALogLineCannotShowInTheCallersText) {
    QString texte = QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\r\n");
    QString& resultat = TexteImprimable(texte);
    // The same object comes back, so a caller that still needs the original text has to copy it
    // first.
    EXPECT_EQ(&resultat, &texte);
    EXPECT_EQ(texte, QStringLiteral("a b c  "));

    QString accents = QString::fromUtf8("éèàçûôâëù üýþÿ€ ÿ");
    // The limit falls between û, code 251, which is kept, and ü, ý, þ and ÿ, codes 252 to 255,
    // which are blanked. The euro sign is kept although its Unicode value is far higher.
    EXPECT_EQ(TexteImprimable(accents), QString::fromUtf8("éèàçûôâëù     €  "));

    QString horsPage = QString::fromUtf8("日本 \x7f");
    EXPECT_EQ(TexteImprimable(horsPage), QString::fromUtf8("日本 \x7f")); // no code in the page: kept
}

TEST(TexteCleAffichage, ShowsTheKeyInBrackets) {
    const QString nul(QChar(0));
    // The first flag asks for the key and the second suppresses it even when the first is set, as
    // the "C:\A " case shows. The defaults are true and false, as the next call relies on.
    EXPECT_EQ(TexteCleAffichage("Titre", "AB", true, false), QStringLiteral("Titre [AB]"));
    EXPECT_EQ(TexteCleAffichage("Titre", "AB"), QStringLiteral("Titre [AB]"));
    EXPECT_EQ(TexteCleAffichage(" Titre  ", " AB ", true, false), QStringLiteral("Titre [AB]"));
    // The title is trimmed when a key is added to it; without one it keeps its blanks.
    EXPECT_EQ(TexteCleAffichage("Titre ", "", true, false), QStringLiteral("Titre "));
    // A key made of null characters counts as empty, while a null between two letters is shown as
    // a blank.
    EXPECT_EQ(TexteCleAffichage("Titre", nul + nul + nul, true, false), QStringLiteral("Titre"));
    EXPECT_EQ(TexteCleAffichage("Titre", QStringLiteral("A") + nul + QStringLiteral("B"), true, false),
              QStringLiteral("Titre [A B]"));
    EXPECT_EQ(TexteCleAffichage("Titre", "AB", false, false), QStringLiteral("Titre"));
    // Backslashes are shown as slashes in the title with or without a key, and in the key too.
    EXPECT_EQ(TexteCleAffichage("C:\\A", "", false, false), QStringLiteral("C:/A"));
    EXPECT_EQ(TexteCleAffichage("C:\\A ", "x\\y", true, true), QStringLiteral("C:/A "));
    EXPECT_EQ(TexteCleAffichage("A\\B", "x\\y", true, false), QStringLiteral("A/B [x/y]"));
}

TEST(IndexTypeSon, GivesTheSoundKind) {
    // The first three characters decide, and case matters: "PUB00012" gives 6 while "jin" gives 0.
    // Nothing is trimmed, so " JIN" is unknown as well. Index 0 stands for a code that is not
    // recognised, including one that is too short.
    const struct {
        const char* code;
        int16_t index;
    } cas[] = {{"", 0},    {"12345678", 0}, {"JIN", 1}, {"LIN", 2},      {"RUB", 3},
               {"INF", 4}, {"PRE", 5},      {"PUB", 6}, {"TMP", 7},      {"NUM", 8},
               {"jin", 0}, {"JI", 0},       {"MUS", 0}, {"PUB00012", 6}, {" JIN", 0}};
    for (const auto& c : cas)
        EXPECT_EQ(IndexTypeSon(c.code), c.index) << c.code;
    // The index is used directly on TypeSon, so the order of that table and the numbers above have
    // to change together.
    EXPECT_EQ(QString::fromUtf16(TypeSon[IndexTypeSon("RUB")].libelle), QStringLiteral("Rubrique"));
}
