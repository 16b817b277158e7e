// Gradients drawn with one-pixel lines: the colour table, the direction by angle and the platform
// families.

#include "support/racine_temporaire.h"
#include "wall/couleurs_mur.h"
#include "wall/degrade.h"

namespace {

constexpr uint32_t Noir = 0x000000;
constexpr uint32_t Rouge = 0x0000FF;

int RougeEn(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).red();
}

TEST(TableDegrade, StepsAreAnNthOfTheDifferenceAndTheLastIsTheSecondColour) {
    std::vector<uint32_t> table;
    TableDegrade(Noir, Rouge, 4, table);
    EXPECT_EQ(table, (std::vector<uint32_t>{0, 64, 128, 255}));
    TableDegrade(0x102030, 0x102030, 5, table);
    EXPECT_EQ(table, std::vector<uint32_t>(5, 0x102030));
    // Fewer than two entries count as two: both colours.
    TableDegrade(0xC0C0C0, 0x808080, 0, table);
    EXPECT_EQ(table, (std::vector<uint32_t>{0xC0C0C0, 0x808080}));
    // Each channel on its own: blue falls while green rises.
    TableDegrade(0xFF0000, 0x00FF00, 3, table);
    EXPECT_EQ(table, (std::vector<uint32_t>{0xFF0000, 0xAA5500, 0x00FF00}));
    EXPECT_EQ(DivisionSure(5, 0), 0);
}

TEST(DessinerDegrade, TopToBottomGivesOneColourARow) {
    // 270 degrees on 100 x 20: 22 lines (rows 0 to 21), the second colour falling on row 21.
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    DessinerDegrade(image, 100, 20, Noir, Rouge, 270);
    std::vector<uint32_t> table;
    TableDegrade(Noir, Rouge, 22, table);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(RougeEn(image, 0, y), static_cast<int>(table[static_cast<size_t>(y)])) << y;
        EXPECT_EQ(RougeEn(image, 99, y), static_cast<int>(table[static_cast<size_t>(y)])) << y;
    }
    EXPECT_EQ(RougeEn(image, 0, 0), 0);
    EXPECT_EQ(RougeEn(image, 50, 19), 220); // 255 / 22 x 19
}

TEST(DessinerDegrade, TheAngleGivesTheDirection) {
    const struct {
        float angle;
        QPoint debut, fin; // where the first colour is, where the colour is nearest the second
    } cas[] = {
        {0, {0, 20}, {59, 20}},   {90, {30, 59}, {30, 0}},  {180, {59, 20}, {0, 20}},
        {270, {30, 0}, {30, 59}}, {360, {0, 30}, {59, 30}}, {-90, {30, 0}, {30, 59}},
    };
    for (const auto& c : cas) {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        DessinerDegrade(image, 60, 60, Noir, Rouge, c.angle);
        EXPECT_LT(RougeEn(image, c.debut.x(), c.debut.y()), 12) << c.angle;
        EXPECT_GT(RougeEn(image, c.fin.x(), c.fin.y()), 200) << c.angle;
        EXPECT_NE(image.pixel(c.fin), QColor(Qt::white).rgb()) << c.angle;
    }
}

TEST(DessinerDegrade, BetweenTheQuartersTheLinesTurnTheOtherWay) {
    // 10 degrees runs to the right and slightly down: the colour grows along a row and, a little,
    // down a column.
    QImage image(200, 200, QImage::Format_RGB32);
    DessinerDegrade(image, 200, 200, Noir, Rouge, 10);
    EXPECT_LT(RougeEn(image, 20, 100), RougeEn(image, 180, 100));
    EXPECT_LT(RougeEn(image, 100, 20), RougeEn(image, 100, 180));
    EXPECT_GT(RougeEn(image, 180, 100) - RougeEn(image, 20, 100),
              3 * (RougeEn(image, 100, 180) - RougeEn(image, 100, 20)));
    // 80 degrees runs upwards and slightly to the left.
    DessinerDegrade(image, 200, 200, Noir, Rouge, 80);
    EXPECT_GT(RougeEn(image, 100, 20), RougeEn(image, 100, 180));
    EXPECT_GT(RougeEn(image, 20, 100), RougeEn(image, 180, 100));
    EXPECT_GT(RougeEn(image, 100, 20) - RougeEn(image, 100, 180),
              3 * (RougeEn(image, 20, 100) - RougeEn(image, 180, 100)));
}

TEST(PeindreDegrade, OnlyTheSecondFamilyPaints) {
    const struct {
        int plateforme;
        bool visible, peint;
    } cas[] = {{2, true, true}, {1, false, false}, {0, true, false}, {3, true, false}};
    for (const auto& c : cas) {
        IdentifiantPlateforme = c.plateforme;
        ControleTuile cible(0, 0, 1500, 300);
        cible.BackColor = 0xFFFFFF;
        PeindreDegrade(cible, Noir, Rouge, 270);
        EXPECT_EQ(cible.Visible, c.visible) << c.plateforme;
        EXPECT_EQ(!cible.Image.isNull(), c.peint) << c.plateforme;
        if (c.peint) {
            EXPECT_EQ(RougeEn(cible.Image, 50, 0), 0);
        }
    }
    IdentifiantPlateforme = 2;
    ControleTuile etroite(0, 0, 15, 300);
    PeindreDegrade(etroite, Noir, Rouge, 0);
    EXPECT_TRUE(etroite.Image.isNull());
}

} // namespace
