// The log lines of a batch a peer sizes: the first ones pass, the rest are counted, and the end of the
// batch gives the count and starts the next batch afresh.

#include "foundation/journal_borne.h"

#include <gtest/gtest.h>

namespace {

TEST(JournalBorne, LesPremieresPassentLesAutresSontCompteesJusquALaFinDuLot) {
    JournalBorne lot(3);
    int admises = 0;
    for (int i = 0; i < 10; ++i)
        admises += lot.Admet() ? 1 : 0;
    EXPECT_EQ(admises, 3);
    EXPECT_EQ(lot.Omises(), 7);
    EXPECT_EQ(lot.Termine(), 7);
    EXPECT_EQ(lot.Omises(), 0);
    EXPECT_TRUE(lot.Admet()) << "a new batch";
    EXPECT_TRUE(lot.Admet());
    EXPECT_EQ(lot.Termine(), 0) << "nothing left out: no summary";
}

TEST(JournalBorne, UnLotSansLigneNeDitRien) {
    JournalBorne lot;
    EXPECT_EQ(lot.Termine(), 0);
    for (int64_t i = 0; i < JournalBorne::kPremieresLignes; ++i)
        EXPECT_TRUE(lot.Admet());
    EXPECT_FALSE(lot.Admet());
    EXPECT_EQ(lot.Termine(), 1);
}

} // namespace
