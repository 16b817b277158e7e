// The cart table as the rest of the program addresses it: rows by cart index, columns by number.

#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

// Tests share the table returned by Tableur(). Its creation comes after the base set-up, so each
// test starts with the header and cart rows already built.
class TableurCartouchesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
    }
    TableurCartouches& t() { return Tableur(); }
};

// The 33 rows are one header plus 32 carts. Ligne turns a zero-based cart index into its row by
// adding one: cart 0 is row 1 and cart 31 is row 32, the last.
TEST_F(TableurCartouchesTest, HasAHeaderRowAndOneRowPerCartOf78Columns) {
    EXPECT_EQ(t().Rows(), 33);
    EXPECT_EQ(t().FixedRows(), 1);
    EXPECT_EQ(t().Cols(), 78);
    EXPECT_EQ(TableurCartouches::Ligne(0), 1);
    EXPECT_EQ(TableurCartouches::Ligne(31), 32);
    // Valid rows run from 0 to 32 and valid columns from 0 to 77. One step past either end raises
    // ErreurVB, on reading as well as on writing.
    EXPECT_THROW(t().TextMatrix(33, 0), ErreurVB);
    EXPECT_THROW(t().DefinitTextMatrix(1, 78, "x"), ErreurVB);
}

// Headers are checked by position because the text alone does not identify a column: "Lib",
// "Rec.", "Note", "Date", "Intro" and "SendOn" each occur twice. Inserting a column shifts every
// header after it and fails here.
TEST_F(TableurCartouchesTest, HeadersAndWidthsAreTheTablesOwn) {
    const QStringList attendus = {"Id",
                                  "Co.",
                                  "Li.",
                                  "C",
                                  "A",
                                  "S",
                                  "Code",
                                  "P.",
                                  "S.",
                                  "Stat.",
                                  "Lib",
                                  "Etat",
                                  "Lib",
                                  "Rec.",
                                  "Morceau",
                                  "Atiste",
                                  "Note",
                                  "Note",
                                  "Titre",
                                  "Ctct",
                                  "Start",
                                  "Stop",
                                  "Fade",
                                  "Eject",
                                  "Auto",
                                  "Intro",
                                  "Loop",
                                  "L.Off",
                                  "Hook",
                                  "Solo",
                                  "Link",
                                  "L.On",
                                  "Timing Analyse",
                                  "Rec.",
                                  "Fichier",
                                  "Date",
                                  "A Copier",
                                  "Fichier Local",
                                  "Date",
                                  "Taille",
                                  "Durée",
                                  "Timing Ptx",
                                  "Start Pos",
                                  "FadeIn",
                                  "Intro",
                                  "End Pos",
                                  "FadeOut",
                                  "StartNxt",
                                  "Loop S",
                                  "Loop E",
                                  "Hook S",
                                  "Hook E",
                                  "Pitch",
                                  "Change",
                                  "Loop Ok",
                                  "Hook Ok",
                                  "Start Pos Ref",
                                  "FadeIn Ref",
                                  "Intro Ref",
                                  "End Pos Ref",
                                  "FadeOut Ref",
                                  "StartNxt Ref",
                                  "Loop S Ref",
                                  "Loop E Ref",
                                  "Hook S Ref",
                                  "Hook E Ref",
                                  "Pitch Ref",
                                  "Level",
                                  "Lvl Ref",
                                  "Freq.",
                                  "Curve",
                                  "Timing On Air",
                                  "Fin On Air",
                                  "SendOn",
                                  "SendStart",
                                  "Key Conducteur",
                                  "SendOn",
                                  "SendOn NoPeriph"};
    // This must be an assertion that stops the test: with a shorter list, the loop below would
    // index past its end.
    ASSERT_EQ(attendus.size(), 78);
    for (int c = 0; c < 78; ++c)
        EXPECT_EQ(t().TextMatrix(0, c), attendus[c]) << c;
    // Widths are sampled, as pairs of column and width. A changed width in a column not listed
    // here, such as column 2, goes unnoticed.
    const std::pair<int, int> largeurs[] = {{0, 250},   {1, 300},   {6, 400},  {14, 900},  {18, 2000},
                                            {32, 1700}, {34, 5000}, {36, 700}, {37, 6000}, {39, 1000},
                                            {70, 550},  {75, 1800}, {77, 1000}};
    for (auto [c, l] : largeurs)
        EXPECT_EQ(t().ColWidth(c), l) << c;
}

// Samples sit on both edges of each coloured range, so a range moved by one column fails: 1 to 7,
// 8 to 13, 22 to 33 and 34 to 70 are coloured, while 0, 14 to 21 and 71 to 77 are not.
TEST_F(TableurCartouchesTest, CartRowsAreColouredByColumnRangeAndTheHeaderIsNot) {
    struct Cas {
        int colonne;
        // An empty optional means that no colour was set. It differs from 0, which is a colour in
        // its own right and is expected from column 22 to 33.
        std::optional<uint32_t> couleur;
    };
    const Cas cas[] = {{0, std::nullopt}, {1, 0x8D8DDC},      {7, 0x8D8DDC},      {8, 0x20A5DA},
                       {13, 0x20A5DA},    {14, std::nullopt}, {21, std::nullopt}, {22, 0},
                       {33, 0},           {34, 0xC7A071},     {70, 0xC7A071},     {71, std::nullopt},
                       {77, std::nullopt}};
    // The first and last cart rows stand for all 32, which catches a colouring loop that starts or
    // stops one row off.
    for (int ligne : {1, 32})
        for (const Cas& c : cas)
            EXPECT_EQ(t().CellBackColor(ligne, c.colonne), c.couleur) << ligne << "," << c.colonne;
    // Column 7 is coloured in the cart rows, so the missing colour here comes from the row and not
    // from the column.
    EXPECT_EQ(t().CellBackColor(0, 7), std::nullopt);
}

// Covers the 32 x 78 = 2496 cart cells, column 0 included: its "Id" stays blank until something
// fills it. The assertions stop at the first bad cell instead of reporting thousands.
TEST_F(TableurCartouchesTest, EveryCartCellStartsEmptyAndReadsZero) {
    for (int l = 1; l < 33; ++l)
        for (int c = 0; c < 78; ++c) {
            ASSERT_TRUE(t().TextMatrix(l, c).isEmpty());
            ASSERT_EQ(t().Nombre(l, c), 0);
        }
}

// Nombre skips leading blanks and reads up to the first character that cannot belong to a number:
// " 12000 ms" gives 12000. "Titre 2" gives 0 because it starts with a letter, whatever digit
// follows.
TEST_F(TableurCartouchesTest, NumbersReadByTheLeadingNumberRuleAndFlagsAsOne) {
    const int l = TableurCartouches::Ligne(5);
    t().DefinitTextMatrix(l, ColCart::Level, "-3.5");
    t().DefinitTextMatrix(l, ColCart::Duree, " 12000 ms");
    t().DefinitTextMatrix(l, ColCart::Titre, "Titre 2");
    EXPECT_EQ(t().Nombre(l, ColCart::Level), -3.5);
    EXPECT_EQ(t().Nombre(l, ColCart::Duree), 12000);
    EXPECT_EQ(t().Nombre(l, ColCart::Titre), 0);
    // An empty cell and "0" both count as a flag that is off, so a cell never written needs no
    // special case.
    for (const char* texte : {"", "0"}) {
        t().DefinitTextMatrix(l, ColCart::Solo, texte);
        EXPECT_FALSE(t().Drapeau(l, ColCart::Solo)) << texte;
    }
    t().DefinitTextMatrix(l, ColCart::Solo, "1");
    EXPECT_TRUE(t().Drapeau(l, ColCart::Solo));
}

// A second creation must leave the cart contents alone and must not add rows to those already
// there.
TEST_F(TableurCartouchesTest, CreatingAgainKeepsNothingTwiceAndReportsNoError) {
    t().DefinitTextMatrix(3, ColCart::Morceau, "00012345");
    // Logging is turned on just before the second creation, so that an incident reported by it
    // shows up in TextesIncidents below.
    LogActif = true;
    InitGeneralTableurCartouches();
    EXPECT_EQ(t().Rows(), 33);
    EXPECT_EQ(t().TextMatrix(3, ColCart::Morceau), "00012345");
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

} // namespace
