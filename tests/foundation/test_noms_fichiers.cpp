/*
 * Checks the cleaning of texts into usable file names and the closing slash of server paths, by
 * comparing results with fixed expected strings.
 */
#include "foundation/noms_fichiers.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>

struct CasNom {
    const char* texte;
    const char* attendu;
};

class NettoieNomTest : public ::testing::TestWithParam<CasNom> {};

TEST_P(NettoieNomTest, BlanksWhatNamesCannotHold) {
    EXPECT_EQ(NettoieNomFichier(QString::fromUtf8(GetParam().texte)), QString::fromUtf8(GetParam().attendu));
}

// Each forbidden character becomes one blank, then the ends are trimmed. Three dots are replaced
// before two: "a....b" loses three to one blank and keeps the fourth, where pairs first would give
// two blanks.
INSTANTIATE_TEST_SUITE_P(Cas, NettoieNomTest,
                         ::testing::Values(CasNom{"Jazz/Blues: Live?", "Jazz Blues  Live"},
                                           CasNom{"Best of...", "Best of"}, CasNom{"a....b", "a .b"},
                                           CasNom{"a..b", "a b"}, CasNom{"100% Hits", "100  Hits"},
                                           CasNom{"C:\\Dir\\\"x\"<y>|z*", "C  Dir  x  y  z"},
                                           CasNom{"Dr. Alban", "Dr. Alban"}, CasNom{"  Été  ", "Été"},
                                           CasNom{"", ""}, CasNom{"???", ""}));

TEST(AjouteSlash, EndsAServerPathWithASlash) {
    EXPECT_EQ(AjouteSlash("/music"), "/music/");
    EXPECT_EQ(AjouteSlash("/music/"), "/music/");
    // An empty path stays empty; adding a slash would turn it into the root.
    EXPECT_EQ(AjouteSlash(""), "");
    EXPECT_EQ(AjouteSlash("ftp.radio.fr"), "ftp.radio.fr/");
}
