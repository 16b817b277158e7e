/*
 * Pins down the text, number and date helpers against fixed inputs, mostly calls with literal
 * arguments and the exact result expected. Number reading is driven by a table of texts, each run
 * as its own parameterised case; the other helpers get plain tests. The cases share no state, so
 * they can run in any order. One test feeds the number reader's result into the rounding, the path
 * a huge number in a text would take.
 */
#include "foundation/vb.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

struct CasVal {
    const char* texte;
    double attendu;
};

class ValTest : public ::testing::TestWithParam<CasVal> {};

TEST_P(ValTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(GetParam().texte)), GetParam().attendu) << GetParam().texte;
}

// Blanks, tabs and line breaks inside a number are skipped, so "1 234 Ko" gives 1234 and "\t5\n0"
// gives 50; the first character that cannot continue the number ends it. An exponent without
// digits is dropped ("12E-" gives 12), a comma is no decimal point, and &HFFFF is read as a signed
// 16-bit value, hence -1.
INSTANTIATE_TEST_SUITE_P(Cas, ValTest,
                         ::testing::Values(CasVal{"1 234 Ko", 1234}, CasVal{"", 0}, CasVal{"abc", 0},
                                           CasVal{"  42abc", 42}, CasVal{"-3.5", -3.5}, CasVal{"+7", 7},
                                           CasVal{"12,5", 12}, CasVal{"1.2.3", 1.2}, CasVal{"2e3", 2000},
                                           CasVal{"2E", 2}, CasVal{"&H1F", 31}, CasVal{"&HFFFF", -1},
                                           CasVal{"&O17", 15}, CasVal{"\t5\n0", 50}, CasVal{"-", 0},
                                           CasVal{"200", 200}, CasVal{".5", 0.5}, CasVal{"-12 345", -12345},
                                           CasVal{"+0012", 12}, CasVal{"999999999999999", 999999999999999.0},
                                           CasVal{"123456789012345678", 123456789012345678.0},
                                           CasVal{"1e-3", 0.001}, CasVal{"12E-", 12}, CasVal{"-4.25E+1x", -42.5},
                                           CasVal{"1é2", 1}));

// A whole number and its decimal form read alike, the sign of a negative zero included.
TEST(Val, WholeNumbersReadAsTheirDecimalForm) {
    for (const char* texte : {"0", "-0", "7", "-7", "65535", "-2147483648", "100000000000000"})
        EXPECT_EQ(Val(QString::fromLatin1(texte)), Val(QString::fromLatin1(texte) + QStringLiteral(".0")))
            << texte;
    // 0.0 and -0.0 compare equal, so the loop above cannot see a lost sign; only the sign bit
    // shows it.
    EXPECT_TRUE(std::signbit(Val("-0")));
}

TEST(ArrondiPair, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(ArrondiEntier(0.5), 0);
    EXPECT_EQ(ArrondiEntier(1.5), 2);
    EXPECT_EQ(ArrondiEntier(2.5), 2);
    EXPECT_EQ(ArrondiEntier(3.5), 4);
    EXPECT_EQ(ArrondiEntier(-2.5), -2);
    EXPECT_EQ(ArrondiEntier(2.51), 3);
    EXPECT_EQ(ArrondiEntier(10.49), 10);
}

// Numbers read from a damaged file: beyond the 64-bit range each end holds, NaN gives 0, and the
// largest whole numbers inside the range pass unchanged.
TEST(ArrondiPair, ValuesBeyondTheRangeHoldAtItsEnds) {
    constexpr int64_t haut = std::numeric_limits<int64_t>::max(), bas = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(ArrondiEntier(9.3e18), haut);
    // This is 2^63, one more than the largest int64_t; a plain cast of it would be undefined.
    EXPECT_EQ(ArrondiEntier(9223372036854775808.0), haut);
    EXPECT_EQ(ArrondiEntier(std::numeric_limits<double>::infinity()), haut);
    EXPECT_EQ(ArrondiEntier(-9.3e18), bas);
    EXPECT_EQ(ArrondiEntier(-9223372036854775808.0), bas);
    EXPECT_EQ(ArrondiEntier(-std::numeric_limits<double>::infinity()), bas);
    EXPECT_EQ(ArrondiEntier(std::numeric_limits<double>::quiet_NaN()), 0);
    // 2^63 - 1024, the largest double below 2^63, must not be caught by the upper bound.
    EXPECT_EQ(ArrondiEntier(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(ArrondiEntier(Val("1E300")), haut);
}

TEST(InStr, SearchIgnoresCaseAndCountsFromOne) {
    EXPECT_EQ(InStrTexte("C:\\Data\\Sons\\", "c:\\data\\"), 1);
    // The search starts at the fourth character, but the position returned still counts from the
    // start of the text.
    EXPECT_EQ(InStrTexte("abcABC", "C", 4), 6);
    EXPECT_EQ(InStrTexte("abc", "x"), 0);
    EXPECT_EQ(InStrTexte("abc", "", 2), 2);
    EXPECT_EQ(InStrTexte("abc", "a", 5), 0);
    EXPECT_EQ(InStrBinaire("abcABC", "C"), 6);
}

TEST(Twips, FifteenToAPixel) {
    EXPECT_EQ(PixelsVersTwips(100), 1500);
    EXPECT_EQ(TwipsVersPixels(1500), 100);
    EXPECT_EQ(TwipsVersPixels(1507.5), 100); // 100.5 rounds to even
}

TEST(TrimBlancs, RemovesBlanksOnly) {
    EXPECT_EQ(TrimBlancs("  a b  "), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlancs(QStringLiteral("\ta\t ")), QStringLiteral("\ta\t"));
    EXPECT_EQ(TrimBlancs("   "), QString());
}

TEST(DateSerial, CarriesAndRefusesWhatNoCalendarHolds) {
    EXPECT_EQ(DateSerial(2016, 12, 32), QDate(2017, 1, 1));
    // Month 0 is December of the year before, so month -11 of 2016 is January 2015.
    EXPECT_EQ(DateSerial(2016, -11, 1), QDate(2015, 1, 1));
    EXPECT_EQ(DateSerial(5, 1, 1), QDate(2005, 1, 1));
    EXPECT_EQ(DateSerial(-1, 1, 366 * 150), QDate(149, 4, 23)) << "days carry across the year zero";
    EXPECT_EQ(DateSerial(-1, 1, 1), std::nullopt);
    EXPECT_EQ(DateSerial(99999999999LL, 1, 1), std::nullopt);
    // Day 0 of January 100 falls on 31 December 99, and a result before the year 100 is refused
    // even when the year passed in is not.
    EXPECT_EQ(DateSerial(100, 1, 0), std::nullopt);
}
