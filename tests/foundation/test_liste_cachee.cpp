// The hidden list: sorted without regard to case with equal items in the order they came, the exact
// search for a whole item in either case, removal by index, and a count past 16 bits.

#include "foundation/erreurs.h"
#include "foundation/liste_cachee.h"

#include <gtest/gtest.h>

namespace {

TEST(ListeCachee, ASortedListKeepsItsItemsInOrderWithoutRegardToCase) {
    ListeCachee l(true);
    for (const char* item : {"pop", "Rock", "jazz", "ROCK", "Émile", "zoé", "Blues", "rock"})
        l.Ajoute(QString::fromUtf8(item));
    // Equal items land after those already there; an accented capital sorts after "z".
    EXPECT_EQ(l.Items(), (QStringList{"Blues", "jazz", "pop", "Rock", "ROCK", "rock", "zoé", "Émile"}));
}

// The returned index holds only at the moment of the call. Adding "a" pushes "b" from 0 to 1, so
// "B", equal to "b" but for case, lands after it at 2; the unsorted list simply appends.
TEST(ListeCachee, TheIndexOfAnAddedItemIsItsPlace) {
    ListeCachee l(true);
    EXPECT_EQ(l.Ajoute("b"), 0);
    EXPECT_EQ(l.Ajoute("a"), 0);
    EXPECT_EQ(l.Ajoute("B"), 2);
    ListeCachee n;
    EXPECT_EQ(n.Ajoute("b"), 0);
    EXPECT_EQ(n.Ajoute("a"), 1);
}

// One search: the kind of list, the text looked for and the index expected, -1 when no item
// matches as a whole.
struct CasRecherche {
    bool triee;
    const char* cherche;
    int index;
};

class Recherche : public ::testing::TestWithParam<CasRecherche> {};

// Sorted, the five items stand as 00012, AR001, ar001, AR0011, Zoé Lune, which is why AR0011 is at
// 3 and Zoé Lune at 4 there. A prefix such as "AR00" or a trailing space must not match.
TEST_P(Recherche, TheSearchFindsAWholeItemInAnyCaseTheFirstOfEqualOnes) {
    ListeCachee l(GetParam().triee);
    for (const char* item : {"00012", "AR001", "ar001", "Zoé Lune", "AR0011"})
        l.Ajoute(QString::fromUtf8(item));
    const int index = l.Trouve(QString::fromUtf8(GetParam().cherche));
    EXPECT_EQ(index, GetParam().index);
    if (index >= 0) {
        EXPECT_EQ(l.Item(index).compare(QString::fromUtf8(GetParam().cherche), Qt::CaseInsensitive), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, Recherche,
                         ::testing::Values(CasRecherche{false, "AR001", 1}, CasRecherche{false, "ar001", 1},
                                           CasRecherche{false, "ZOÉ LUNE", 3},
                                           CasRecherche{false, "AR00", -1},
                                           CasRecherche{false, "AR0011 ", -1}, CasRecherche{true, "ar001", 1},
                                           CasRecherche{true, "AR0011", 3}, CasRecherche{true, "0001", -1},
                                           CasRecherche{true, "zoé lune", 4}));

TEST(ListeCachee, RemovalMovesTheLaterItemsUpAndTheSearchFollows) {
    for (bool triee : {false, true}) {
        ListeCachee l(triee);
        for (const char* item : {"a", "b", "c", "b"})
            l.Ajoute(QString::fromLatin1(item));
        ASSERT_EQ(l.Trouve("c"), triee ? 3 : 2);
        // Index 1 is the first "b" in both lists: a, b, c, b leaves a, c, b, and the sorted a, b,
        // b, c leaves a, b, c.
        l.Retire(triee ? 1 : 1);
        EXPECT_EQ(l.NbItems(), 3);
        EXPECT_EQ(l.Trouve("c"), triee ? 2 : 1);
        EXPECT_EQ(l.Trouve("b"), triee ? 1 : 2) << "the other b";
        // Three items remain, so 3 is the first index past the end. Retire throws there, whereas
        // Item below gives an empty string for an index that is out of range.
        EXPECT_THROW(l.Retire(3), ErreurVB);
        EXPECT_THROW(l.Retire(-1), ErreurVB);
        l.Vide();
        EXPECT_EQ(l.Trouve("c"), -1);
        EXPECT_EQ(l.Item(0), QString());
    }
}

// Cut to 16 bits, 65536 would become 0 and give the first item, and the count of 70000 would read
// 4464.
TEST(ListeCachee, CountsGoPastSixteenBits) {
    ListeCachee l;
    for (int i = 0; i < 70000; ++i)
        l.Ajoute(QString::number(i));
    EXPECT_EQ(l.NbItems(), 70000);
    EXPECT_EQ(l.Trouve("69999"), 69999);
    EXPECT_EQ(l.Item(65536), "65536");
}

} // namespace
