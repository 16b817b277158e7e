// The internet layer's listings: MLSD facts and LIST lines to find records, and the Windows wildcard
// rules that pick names.

#include "platform/inet/listing.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace inet;

namespace {

// Server listings given as literal text are parsed into Windows find records, and the fields are
// compared with values worked out separately. `ParseMlsd` reads lines of named facts, while
// `ParseList` accepts both Unix and DOS layouts and needs the current time to settle dates that
// carry no year. The records split sizes and times into 32-bit halves, so the helpers join them
// again before comparing. `MatchesPattern`, which picks names by wildcard, is checked on its own
// from a table.
uint64_t Taille(const WIN32_FIND_DATAA& d) {
    return (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

// A `FILETIME` counts 100-nanosecond ticks from 1601, so ten million make a second, and
// 11644473600 seconds separate 1601 from 1970. The division drops any fraction of a second, and
// the cast to signed comes before the subtraction so that a time before 1970 turns negative
// instead of wrapping.
int64_t Secondes(const FILETIME& t) {
    const uint64_t ticks = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

// Expected times are built in UTC, so the results do not depend on the time zone of the machine
// running the tests.
int64_t Utc(int a, int m, int j, int h, int mi, int s) {
    return QDateTime(QDate(a, m, j), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

} // namespace

TEST(ListingMlsd, TakesFoldersFilesSizesAndTimesAndLeavesOutTheDotEntries) {
    const QByteArray listing =
        "type=cdir;modify=20240101000000; .\r\n"
        "type=pdir;modify=20240101000000; ..\r\n"
        "type=dir;sizd=4096;modify=20230512083005; Jingles\r\n"
        "type=file;size=3221225472;modify=20231231235959.123;perm=r; gros fichier.mp2\r\n"
        "Type=File;Size=12;Modify=20200229120000; Maj.wav\r\n"
        "sans espace\r\n";
    const QList<WIN32_FIND_DATAA> entrees = ParseMlsd(listing);
    // Six lines give three records: the `cdir` and `pdir` entries are dropped, and so is the last
    // line, which has no facts.
    ASSERT_EQ(entrees.size(), 3);
    EXPECT_EQ(entrees[0].cFileName, "Jingles");
    EXPECT_EQ(entrees[0].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    // The folder's `sizd` fact is not taken as a file size.
    EXPECT_EQ(Taille(entrees[0]), 0u);
    EXPECT_EQ(Secondes(entrees[0].ftLastWriteTime), Utc(2023, 5, 12, 8, 30, 5));
    EXPECT_EQ(entrees[1].cFileName, "gros fichier.mp2");
    EXPECT_EQ(entrees[1].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Taille(entrees[1]), 3221225472ULL);
    // 3221225472 is above the signed 32-bit limit of 2147483647 but below 2^32, so it must sit
    // whole in the low half with nothing in the high half.
    EXPECT_EQ(entrees[1].nFileSizeHigh, 0u);
    EXPECT_EQ(entrees[1].nFileSizeLow, 3221225472u);
    EXPECT_EQ(Secondes(entrees[1].ftLastWriteTime), Utc(2023, 12, 31, 23, 59, 59));
    // One time is given by the server, and it fills all three time fields.
    EXPECT_EQ(Secondes(entrees[1].ftCreationTime), Secondes(entrees[1].ftLastWriteTime));
    EXPECT_EQ(Secondes(entrees[1].ftLastAccessTime), Secondes(entrees[1].ftLastWriteTime));
    // This line writes its facts with capitals, `Type=File` and `Size=12`, so names and values
    // must be matched without regard to case.
    EXPECT_EQ(entrees[2].cFileName, "Maj.wav");
    EXPECT_EQ(Taille(entrees[2]), 12u);
}

TEST(ListingMlsd, KeepsTheNameBytesAsTheServerSentThem) {
    // The bytes E9 and E8 do not form valid UTF-8 here, so decoding the name as UTF-8 and encoding
    // it again would change it.
    const QList<WIN32_FIND_DATAA> entrees = ParseMlsd("type=file;size=1; caf\xe9 cr\xe8me.mp3\r\n");
    ASSERT_EQ(entrees.size(), 1);
    EXPECT_EQ(entrees[0].cFileName, QByteArray("caf\xe9 cr\xe8me.mp3"));
}

TEST(ListingList, ReadsUnixLinesWithTimeOrYearAndLinks) {
    // The current time is passed in and fixed at 10 March 2024, since a Unix line with a clock
    // time has no year and its date is judged against this one.
    const int64_t maintenant = Utc(2024, 3, 10, 12, 0, 0);
    const QByteArray listing = "total 12\r\n"
                               "drwxr-xr-x   2 radio    radio        4096 Feb  1 09:15 Pubs\r\n"
                               "-rw-r--r--   1 radio    radio  5000000000 Mar  9 23:05 long mix.wav\r\n"
                               "-rw-r--r--   1 radio    radio          10 Dec 24 18:00 noel.mp2\r\n"
                               "-rw-r--r--   1 radio    radio          20 Jun  5  2019 ancien.mp2\r\n"
                               "lrwxrwxrwx   1 radio    radio           8 Mar  1 10:00 lien -> cible\r\n"
                               "drwxr-xr-x   2 radio    radio        4096 Mar  1 10:00 .\r\n";
    const QList<WIN32_FIND_DATAA> entrees = ParseList(listing, maintenant);
    // Seven lines give five records: the `total` line and the `.` entry are left out.
    ASSERT_EQ(entrees.size(), 5);
    EXPECT_EQ(entrees[0].cFileName, "Pubs");
    EXPECT_EQ(entrees[0].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    // 1 February comes before 10 March, so the entry belongs to the current year, 2024.
    EXPECT_EQ(Secondes(entrees[0].ftLastWriteTime), Utc(2024, 2, 1, 9, 15, 0));
    EXPECT_EQ(entrees[1].cFileName, "long mix.wav");
    // This size needs both halves: 5000000000 is 1 × 4294967296 + 705032704.
    EXPECT_EQ(Taille(entrees[1]), 5000000000ULL);
    // A day later in the year than today: last year's.
    EXPECT_EQ(Secondes(entrees[2].ftLastWriteTime), Utc(2023, 12, 24, 18, 0, 0));
    // A line that shows the year has no clock time, so the time is taken as midnight.
    EXPECT_EQ(Secondes(entrees[3].ftLastWriteTime), Utc(2019, 6, 5, 0, 0, 0));
    // The name stops before the arrow, without the link's target, and a link counts as an ordinary
    // file.
    EXPECT_EQ(entrees[4].cFileName, "lien");
    EXPECT_EQ(entrees[4].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
}

TEST(ListingList, ReadsDosLines) {
    const QList<WIN32_FIND_DATAA> entrees = ParseList("03-01-24  10:26PM       <DIR>          Archives\r\n"
                                                      "12-31-1999  12:05AM             1234 an 2000.txt\r\n",
                                                      Utc(2024, 3, 10, 0, 0, 0));
    ASSERT_EQ(entrees.size(), 2);
    EXPECT_EQ(entrees[0].cFileName, "Archives");
    EXPECT_EQ(entrees[0].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    // Dates are month first, the two-digit year 24 means 2024, and 10:26PM becomes 22:26.
    EXPECT_EQ(Secondes(entrees[0].ftLastWriteTime), Utc(2024, 3, 1, 22, 26, 0));
    EXPECT_EQ(entrees[1].cFileName, "an 2000.txt");
    EXPECT_EQ(Taille(entrees[1]), 1234u);
    // 12:05AM is five minutes past midnight, so the hour 12 has to become 0 and not stay as it is.
    EXPECT_EQ(Secondes(entrees[1].ftLastWriteTime), Utc(1999, 12, 31, 0, 5, 0));
}

TEST(Motifs, FollowTheWindowsWildcardRules) {
    const struct {
        const char* nom;
        const char* motif;
        bool pris;
    } cas[] = {
        {"jingle.mp2", "*.*", true},
        {"LISEZMOI", "*.*", true},
        {"a.b.c", "*.*", true},
        {"jingle.mp2", "*.MP2", true},
        {"jingle.mp2", "*.mp3", false},
        {"jingle.mp2", "j?ngle.*", true},
        {"jingle.mp2", "j?gle.*", false},
        {"Jingle.MP2", "jingle.mp2", true},
        {"jingle", "jingle.*", true},
        {"jingle.mp2", "", true},
        {"pub 1.wav", "pub?1.wav", true},
        {"pub_1.wav", "pub 1.wav", false},
        {"abc", "a*c", true},
        {"abcd", "a*c", false},
        {"caf\xe9", "CAF\xe9", true},
        {"caf\xe9", "caf\xc9", false},
    };
    // Among the rules in the table, `*.*` and `jingle.*` also take names with no dot, and an empty
    // pattern takes everything. A `?` stands for exactly one character, so `j?gle.*` misses
    // `jingle.mp2`. The whole name must match, so `a*c` refuses `abcd`. Case is ignored for ASCII
    // letters but not for the bytes E9 and C9.
    for (const auto& c : cas)
        EXPECT_EQ(MatchesPattern(c.nom, c.motif), c.pris) << c.nom << " / " << c.motif;
}
