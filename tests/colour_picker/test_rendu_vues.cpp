/*
 * Samples pixels of the rendered colour fields and bars, mostly at corners, edges and one middle
 * point, and checks the small helpers for padding, hex text and picture sizes. The PvCreate
 * functions return an optional picture, empty when the sizes can't be used. Pixel reads rows from
 * the bottom, so row 301 is the top of a view at the default sizes.
 */
#include "colour_picker/aides_vues.h"
#include "colour_picker/rendu_vues.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using Rvb = std::tuple<int, int, int>;

// The default sizes give fields of 300 by 302 and bars of 16 by 302. The edge indexes 299, 301 and
// 15 used below depend on them.
const TaillesVues kTailles;

// A pixel of a view, its row counted from the bottom as the views count them.
Rvb Pixel(const std::optional<ole::Picture>& image, int x, int yDuBas) {
    // QImage counts rows from the top, so bottom row 301 of a 302-row view is image row 0. The
    // optional is read without a test and must hold a picture.
    const QRgb p = image->Image.pixel(x, image->Image.height() - 1 - yDuBas);
    return {qRed(p), qGreen(p), qBlue(p)};
}

TEST(RenduVues, BrightnessFieldAtFullBrightness) {
    const auto champ = PvCreateRectBrightness(kTailles, false, 100);
    ASSERT_TRUE(champ);
    EXPECT_EQ(champ->Image.size(), QSize(300, 302));
    const int haut = 301;
    // Each sixth of the hue circle takes 50 columns. Column 49 has green 255 * 49 / 50 = 249.9,
    // cut to 249; column 50 starts the next sixth with red at that same value. Columns 99 and 100
    // are both pure green, where two sixths meet.
    const std::pair<int, Rvb> ligneDuHaut[] = {{0, {255, 0, 0}},  {49, {255, 249, 0}}, {50, {249, 255, 0}},
                                               {99, {0, 255, 0}}, {100, {0, 255, 0}},  {200, {0, 0, 255}},
                                               {299, {255, 0, 0}}};
    for (const auto& [x, attendu] : ligneDuHaut)
        EXPECT_EQ(Pixel(champ, x, haut), attendu) << x;
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(Pixel(champ, x, 0), Rvb(255, 255, 255)) << x;
}

TEST(RenduVues, BrightnessFieldAtHalfBrightness) {
    const auto champ = PvCreateRectBrightness(kTailles, false, 50);
    // 255 * 50 / 100 = 127.5 is cut to 127 in this field.
    EXPECT_EQ(Pixel(champ, 0, 301), Rvb(127, 0, 0));
    EXPECT_EQ(Pixel(champ, 0, 0), Rvb(127, 127, 127));
    EXPECT_EQ(Pixel(champ, 299, 0), Rvb(127, 127, 127));
}

TEST(RenduVues, SaturationFieldWithoutSaturationIsGrey) {
    const auto champ = PvCreateRectSaturation(kTailles, false, 0);
    // Row y has the grey 255 * y / 301, cut: row 1 gives 0.85 and so 0, row 150 gives 127.07 and
    // so 127. Without saturation the hue across the columns must not show.
    const std::pair<int, int> lignes[] = {{0, 0}, {1, 0}, {150, 127}, {301, 255}};
    for (const auto& [y, gris] : lignes)
        for (int x : {0, 77, 150, 299})
            EXPECT_EQ(Pixel(champ, x, y), Rvb(gris, gris, gris)) << x << ' ' << y;
}

TEST(RenduVues, HueFieldOfRed) {
    const auto champ = PvCreateRectHue(kTailles, false, {0, 100, 100});
    EXPECT_EQ(Pixel(champ, 0, 301), Rvb(255, 255, 255));
    // Saturation grows with the column and brightness with the row. At column 150 green and blue
    // are 255 * 149 / 299 = 127.07, cut to 127.
    EXPECT_EQ(Pixel(champ, 150, 301), Rvb(255, 127, 127));
    EXPECT_EQ(Pixel(champ, 299, 301), Rvb(255, 0, 0));
    for (int x : {0, 150, 299})
        EXPECT_EQ(Pixel(champ, x, 0), Rvb(0, 0, 0)) << x;
    EXPECT_EQ(Pixel(champ, 0, 150), Rvb(127, 127, 127));
}

TEST(RenduVues, RedFieldPlainAndWebSafe) {
    const auto champ = PvCreateRectRGB(kTailles, false, 128, 0);
    EXPECT_EQ(Pixel(champ, 0, 0), Rvb(128, 0, 0));
    EXPECT_EQ(Pixel(champ, 299, 301), Rvb(128, 255, 255));
    // Green is 150 * 255 / 299 = 127.93, cut to 127 when drawn, although a click on that column in
    // the dialog gives 128.
    EXPECT_EQ(std::get<1>(Pixel(champ, 150, 10)), 127);

    const auto web = PvCreateRectRGB(kTailles, true, 128, 0);
    EXPECT_EQ(Pixel(web, 0, 0), Rvb(153, 0, 0));
    EXPECT_EQ(Pixel(web, 299, 301), Rvb(153, 255, 255));
    // Column 150 has green 127, which snaps to 102; every red is 153.
    EXPECT_EQ(Pixel(web, 150, 10), Rvb(153, 102, 0));
    // A coarse grid covers the whole field: wherever it is sampled, green and blue must be
    // multiples of 51 and red the one snapped value.
    for (int x = 0; x < 300; x += 13)
        for (int y = 0; y < 302; y += 17) {
            const auto [r, g, b] = Pixel(web, x, y);
            ASSERT_EQ(r, 153);
            ASSERT_EQ(g % 51, 0) << x << ' ' << y;
            ASSERT_EQ(b % 51, 0) << x << ' ' << y;
        }
}

TEST(RenduVues, TheEndsOfEachBar) {
    struct Cas {
        const char* nom;
        std::optional<ole::Picture> barre;
        Rvb bas, haut;
    };
    // Here 127.5 becomes 128, unlike the 127 of the half-brightness field, and web-safe turns that
    // into 153. The hue bar's top has blue 255 / 60 = 4.25, cut to 4.
    const Cas cas[] = {
        // Hue 359 at the top, not 360 (which would be red again).
        {"hue", PvCreateBarHue(kTailles, false), {255, 0, 0}, {255, 0, 4}},
        {"saturation", PvCreateBarSaturation(kTailles, false, 120, 50), {128, 128, 128}, {0, 128, 0}},
        {"brightness", PvCreateBarBrightness(kTailles, false, 240, 100), {0, 0, 0}, {0, 0, 255}},
        {"red", PvCreateBarRGB(kTailles, false, 0), {0, 0, 0}, {255, 0, 0}},
        {"green", PvCreateBarRGB(kTailles, false, 1), {0, 0, 0}, {0, 255, 0}},
        {"blue", PvCreateBarRGB(kTailles, false, 7), {0, 0, 0}, {0, 0, 255}},
        {"web-safe saturation", PvCreateBarSaturation(kTailles, true, 120, 50), {153, 153, 153}, {0, 153, 0}},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(c.barre) << c.nom;
        EXPECT_EQ(c.barre->Image.size(), QSize(16, 302)) << c.nom;
        // The first and last columns, because a bar's colour must not vary across its width.
        for (int x : {0, 15}) {
            EXPECT_EQ(Pixel(c.barre, x, 0), c.bas) << c.nom;
            EXPECT_EQ(Pixel(c.barre, x, 301), c.haut) << c.nom;
        }
    }
    EXPECT_EQ(Pixel(PvCreateBarRGB(kTailles, false, 0), 7, 150), Rvb(127, 0, 0));
}

TEST(RenduVues, ViewsTakeTheSizesGiven) {
    // Sixty columns divide into six sextants of 10. With 61 one column is left over, and the
    // brightness field comes back empty instead of being drawn.
    const TaillesVues petites{60, 10, 40, 40};
    EXPECT_EQ(PvCreateRectHue(petites, false, {0, 100, 100})->Image.size(), QSize(60, 40));
    EXPECT_EQ(PvCreateRectSaturation(petites, false, 50)->Image.size(), QSize(60, 40));
    EXPECT_EQ(PvCreateBarHue(petites, false)->Image.size(), QSize(16, 40));
    EXPECT_FALSE(PvCreateRectBrightness({61, 10, 40, 40}, false, 50)) << "six sextants must fill the field";
}

TEST(AidesVues, PadScanline) {
    // Rounds up to the next multiple of 4, leaving exact multiples alone: 901 becomes 904 and 900
    // stays.
    const std::pair<int, int> cas[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {48, 48}, {900, 900}, {901, 904}};
    for (const auto& [n, attendu] : cas)
        EXPECT_EQ(PvPadScanline(n), attendu) << n;
}

TEST(AidesVues, Hex) {
    // Pads with zeros on the left and keeps only the last digits when the value is longer: 256 is
    // 100 in hex and gives 00 with two digits. -1 has all bits set, hence FF.
    const std::tuple<int, int, const char*> cas[] = {{10, 2, "0A"},  {255, 2, "FF"},     {0, 2, "00"},
                                                     {256, 2, "00"}, {0xABC, 4, "0ABC"}, {-1, 2, "FF"}};
    for (const auto& [valeur, chiffres, attendu] : cas)
        EXPECT_EQ(PvHex(valeur, chiffres), QString::fromLatin1(attendu)) << valeur;
}

TEST(AidesVues, CheckDimensions) {
    EXPECT_FALSE(PvCheckDimensions(std::nullopt, 300, 302));
    // The image's content is never set, since only its size matters here.
    const auto champ = ole::BitmapPicture(QImage(300, 302, QImage::Format_RGB32));
    EXPECT_TRUE(PvCheckDimensions(champ, 300, 302));
    EXPECT_FALSE(PvCheckDimensions(champ, 301, 302)) << "a whole pixel does not pass";
    EXPECT_FALSE(PvCheckDimensions(champ, 300, 303));
    EXPECT_FALSE(PvCheckDimensions(champ, 16, 302));
    // Whatever the size, a picture always passes for its own size.
    for (int n = 1; n <= 400; ++n)
        ASSERT_TRUE(PvCheckDimensions(ole::BitmapPicture(QImage(n, n + 2, QImage::Format_RGB32)), n, n + 2))
            << n;
}

TEST(AidesVues, HimetricToPixels) {
    EXPECT_DOUBLE_EQ(PvHM2Pix(2540), 96);
    // 300 pixels are 300 * 2540 / 96 = 7937.5 units, and the whole number 7937 converts back to
    // slightly less than 300. A size compared after this conversion therefore needs a tolerance,
    // though one below a whole pixel.
    EXPECT_NEAR(PvHM2Pix(7937), 299.98, 0.01);
}

} // namespace
