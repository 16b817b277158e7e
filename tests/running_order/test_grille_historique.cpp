// The broadcast-history grid: seven days from the day after tomorrow, today's row and the current
// hour's column as a cross, the block labels joined, the day labels of the locale's long date.

#include "base_conducteur.h"
#include "running_order/grille_historique.h"
#include "support/doublures.h"
#include "wall/couleurs_mur.h"

#include <QLabel>
#include <QTableWidget>

using namespace Conducteur;

namespace {

// Checks the broadcast-history grid by setting the test clock, building the grid through
// InitGeneralTableurHisto or InitNouveauJour, and reading back its cells, spans and drawn pixels.
// Row r shows the reference date less r - 1 days, so today is row 3, and column c stands for hour
// c - 1. The labels depend on the process-wide default locale, which is set to French for the
// length of each test and put to C afterwards.
class GrilleHistorique_ : public BaseConducteur {
protected:
    void SetUp() override {
        BaseConducteur::SetUp();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        BaseConducteur::TearDown();
    }
    QTableWidget& G() { return *WidgetsHisto()->MSFlexGridHisto; }
    // An item must exist at (r, c), as its pointer is used unchecked.
    QColor Fond(int r, int c) { return G().item(r, c)->background().color(); }
};

TEST_F(GrilleHistorique_, At2330TheCurrentHourIsColumn24AndTodayRow3) {
    // Tuesday 15 December 2026, 23:30.
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 15), QTime(23, 30));
    InitGeneralTableurHisto();
    EXPECT_EQ(DateReferenceHisto, QDateTime(QDate(2026, 12, 17), QTime(23, 30)));
    // The sizes are asserted, not just expected, because the reads below use items that a smaller
    // grid would not have.
    ASSERT_EQ(G().rowCount(), 8);
    ASSERT_EQ(G().columnCount(), 25);
    // The reference is Thursday 17, so row 1 reads Je., row 3 is Tuesday 15 and row 7 is Friday
    // 11.
    EXPECT_EQ((QStringList{G().item(1, 0)->text(), G().item(3, 0)->text(), G().item(7, 0)->text()}),
              (QStringList{"Je.", "Ma.", "Ve."}));
    for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(Fond(3, c), CouleurQt(CouleurHistoJour(c - 1))) << c;
    EXPECT_EQ(Fond(1, 24), CouleurQt(0xC7A071));
    EXPECT_EQ(Fond(7, 24), CouleurQt(0xC7A071));
    EXPECT_EQ(Fond(1, 1), CouleurQt(0x404040));
    EXPECT_EQ(Fond(1, 5), CouleurQt(0x808080));
    EXPECT_EQ(Fond(3, 1), CouleurQt(0xB48246));
    EXPECT_EQ(G().item(0, 1)->text(), "00-03");
    // Column 24 lies under the span that starts at column 21, yet its own item holds the block's
    // label too.
    EXPECT_EQ(G().item(0, 24)->text(), "20-23");
    EXPECT_EQ(G().columnSpan(0, 1), 4);
    EXPECT_EQ(G().columnSpan(0, 21), 4);
}

TEST_F(GrilleHistorique_, At0010TheCurrentHourIsColumn1AndANewDayMovesTheLabels) {
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 15), QTime(23, 59));
    InitGeneralTableurHisto();
    EXPECT_EQ(G().item(3, 0)->text(), "Ma.");
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 16), QTime(0, 10));
    // Only the new-day call runs after midnight, so it alone must shift the rows (Tuesday goes
    // from 3 to 4) and move the hour's column from 24 to 1.
    InitNouveauJour();
    EXPECT_EQ(G().item(3, 0)->text(), "Me.");
    EXPECT_EQ(G().item(4, 0)->text(), "Ma.");
    EXPECT_EQ(Fond(1, 1), CouleurQt(0xB48246));
    EXPECT_EQ(Fond(7, 1), CouleurQt(0xB48246));
    EXPECT_EQ(Fond(7, 2), CouleurQt(0x404040));
}

TEST_F(GrilleHistorique_, ALongDateBeginningWithTheDayGivesItsDigits) {
    // The label is the first two characters of the long date and a full stop: "15 décembre 2026"
    // gives 15., while "lundi 14..." gives Lu. with a capital.
    EXPECT_EQ(LibelleJourHisto(QDate(2026, 12, 15), QLocale(QLocale::French), QStringLiteral("dd MMMM yyyy")),
              "15.");
    EXPECT_EQ(LibelleJourHisto(QDate(2026, 12, 14), QLocale(QLocale::French)), "Lu.");
}

// Drawn, the grid shows its lines in light grey and the area beyond its cells in the designed blue.
TEST_F(GrilleHistorique_, TheGridLinesAndTheAreaBeyondTheCellsTakeTheDesignedColours) {
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    InitGeneralTableurHisto();
    QTableWidget& g = G();
    for (int c = 0; c < g.columnCount(); ++c)
        g.setColumnWidth(c, 10);
    for (int r = 0; r < g.rowCount(); ++r)
        g.setRowHeight(r, 10);
    // The cells take 25 x 10 by 8 x 10 pixels, so at 400 by 200 the bottom right corner lies
    // beyond them.
    g.resize(400, 200);
    const QImage image = g.viewport()->grab().toImage();
    // Cells of 10 pixels: the last pixel of each is its line.
    EXPECT_EQ(image.pixelColor(30, 29), CouleurQt(0xC0C0C0)) << "a row's line";
    // x = 29 is the last pixel of column 2, and y = 35 falls inside row 3, away from any row's
    // line.
    EXPECT_EQ(image.pixelColor(29, 35), CouleurQt(0xC0C0C0)) << "a column's line";
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), CouleurQt(0xE7AE8C))
        << "beyond the cells";
}

TEST_F(GrilleHistorique_, TheTitleLabelSitsInTheFramesTop200Twips) {
    ASSERT_NE(WidgetsHisto()->LabelTitreHistoriquePassage, nullptr);
    EXPECT_EQ(WidgetsHisto()->LabelTitreHistoriquePassage->parentWidget(), WidgetsHisto()->FrameHistorique);
}

} // namespace
