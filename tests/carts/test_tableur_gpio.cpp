// The three contact tables: one row per input, its mode and pipe from the settings.

#include "carts/grilles_detail.h"
#include "carts/tableur_gpio.h"
#include "settings/tables_setup.h"
#include "support/racine_temporaire.h"

namespace {

// Creation is left to each test rather than to SetUp, because the settings have to be in place
// before the tables are filled.
class TableurGPIOTest : public TestAvecRacine {};

TEST_F(TableurGPIOTest, EachSourceHasItsRowsHeadersAndWidths) {
    InitGeneralTableurGPIO();
    // Pairs of grid number and input count. Naming std::pair once fixes the element type for the
    // braces that follow.
    for (auto [grille, entrees] : {std::pair{1, 16}, {3, 40}, {4, 128}}) {
        const Grille& g = GrilleDetail(grille);
        EXPECT_EQ(g.Rows(), entrees + 1) << grille;
        ASSERT_EQ(g.Cols(), 7);
        const QStringList entetes = {"Id", "Nature", "Pipe", "P:0", "P:1", "P:2", "P:3"};
        const int largeurs[] = {250, 600, 450, 450, 450, 450, 450};
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(g.TextMatrix(0, c), entetes[c]);
            EXPECT_EQ(g.ColWidth(c), largeurs[c]);
        }
        // Ids count from 0 while row 0 holds the headers, so input n sits in row n + 1.
        EXPECT_EQ(g.TextMatrix(1, 0), "0");
        EXPECT_EQ(g.TextMatrix(entrees, 0), QString::number(entrees - 1));
    }
    EXPECT_EQ(GrilleDetail(4).TextMatrix(128, 0), "127");
}

TEST_F(TableurGPIOTest, ModeAndPipeShowOnlyWhenSet) {
    // Each entry is mode then pipe, and -1 means not set. Input 7 of the Axia table therefore
    // shows up in row 8.
    EntreesGPIOAxia[7] = {2, 2};
    EntreesGPIOP8R8[0] = {1, -1};
    EntreesGPIOWheatstone[127] = {-1, 3};
    InitGeneralTableurGPIO();
    const Grille& axia = GrilleDetail(3);
    EXPECT_EQ(axia.TextMatrix(8, 1), "2");
    EXPECT_EQ(axia.TextMatrix(8, 2), "2");
    for (int c = 3; c < 7; ++c)
        EXPECT_TRUE(axia.TextMatrix(8, c).isEmpty());
    // The next input was given no settings: it keeps its id but shows neither mode nor pipe.
    EXPECT_EQ(axia.TextMatrix(9, 0), "8");
    EXPECT_TRUE(axia.TextMatrix(9, 1).isEmpty());
    EXPECT_TRUE(axia.TextMatrix(9, 2).isEmpty());
    // Mode and pipe are blanked independently: here only the mode is set, and on the last
    // Wheatstone row only the pipe.
    EXPECT_EQ(GrilleDetail(1).TextMatrix(1, 1), "1");
    EXPECT_TRUE(GrilleDetail(1).TextMatrix(1, 2).isEmpty());
    EXPECT_TRUE(GrilleDetail(4).TextMatrix(128, 1).isEmpty());
    EXPECT_EQ(GrilleDetail(4).TextMatrix(128, 2), "3");
}

} // namespace
