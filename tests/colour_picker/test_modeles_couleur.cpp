/*
 * Checks the conversions between packed colours, HSB, CMYK, Lab and the texts shown for them. A
 * table of known colours fixes the displayed strings, small case lists probe rounding and limits,
 * and a grid of colours is compared with Python's colorsys, run as a separate process. The
 * comparison tests need /usr/bin/python3 and rely on the script and the C++ loops visiting the
 * values in the same order. Tests that change the default locale put it back, because it is shared
 * by the whole process.
 */
#include "colour_picker/modeles_couleur.h"
#include "support/impression_qt.h"

#include <QLocale>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Expected values are texts because the test is about what the user reads, rounding included. html
// has red first while hex is the packed number, so pure red is FF0000 in one and 0000FF in the
// other.
struct CasCouleur {
    const char* nom;
    int32_t couleur;
    QStringList hsb;  // hue, saturation, brightness
    QStringList cmyk; // cyan, magenta, yellow, black
    QStringList lab;  // L*, a*, b* with the period (English locale)
    QString html, hex;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of dumping
// the struct's bytes.
void PrintTo(const CasCouleur& c, std::ostream* os) {
    *os << c.nom;
}

class Champs : public ::testing::TestWithParam<CasCouleur> {
protected:
    void SetUp() override {
        // A default-constructed QLocale is the current default, so it must be saved before
        // setDefault replaces it. The English locale makes the Lab texts use a period.
        ancienne_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(ancienne_); }

private:
    QLocale ancienne_;
};

TEST_P(Champs, TheFieldsOfAColour) {
    const CasCouleur& c = GetParam();
    const ChampsCouleur f = PvChamps(c.couleur, PvRGBToHSB(c.couleur));
    // Red is the low byte: PvCouleur(255, 128, 0) is 0x0080FF, so the three masks give 255, 128
    // and 0. CouleurRVB comes first because a system colour has no such bytes until it is
    // resolved.
    const int32_t rgb = CouleurRVB(c.couleur);
    EXPECT_EQ(QStringList({f.Rouge, f.Vert, f.Bleu}),
              QStringList({QString::number(rgb & 0xFF), QString::number((rgb >> 8) & 0xFF),
                           QString::number((rgb >> 16) & 0xFF)}));
    EXPECT_EQ(QStringList({f.Teinte, f.Saturation, f.Luminosite}), c.hsb);
    EXPECT_EQ(QStringList({f.Cyan, f.Magenta, f.Jaune, f.Noir}), c.cmyk);
    EXPECT_EQ(QStringList({f.LabL, f.LabA, f.LabB}), c.lab);
    EXPECT_EQ(f.Html, c.html);
    EXPECT_EQ(f.Hex, c.hex);
}

// HSB texts are rounded but CMYK percentages are cut. Orange has a hue of 60 * 128 / 255 = 30.1,
// shown as 30, and a magenta of 100 * 127 / 255 = 49.8, shown as 49.
INSTANTIATE_TEST_SUITE_P(
    ModelesCouleur, Champs,
    ::testing::Values(
        CasCouleur{
            "Black", 0, {"0", "0", "0"}, {"0", "0", "0", "100"}, {"0.0", "0.0", "0.0"}, "000000", "000000"},
        CasCouleur{"White",
                   0xFFFFFF,
                   {"0", "0", "100"},
                   {"0", "0", "0", "0"},
                   {"100.0", "0.0", "0.0"},
                   "FFFFFF",
                   "FFFFFF"},
        CasCouleur{"Red",
                   0x0000FF,
                   {"0", "100", "100"},
                   {"0", "100", "100", "0"},
                   {"53.2", "40.0", "33.6"},
                   "FF0000",
                   "0000FF"},
        CasCouleur{"Green",
                   0x00FF00,
                   {"120", "100", "100"},
                   {"100", "0", "100", "0"},
                   {"87.7", "-43.1", "41.6"},
                   "00FF00",
                   "00FF00"},
        CasCouleur{"Blue",
                   0xFF0000,
                   {"240", "100", "100"},
                   {"100", "100", "0", "0"},
                   {"32.3", "39.6", "-53.9"},
                   "0000FF",
                   "FF0000"},
        // Brightness 50.196 rounds to 50; black 49.8 is cut to 49; a* and b* of a grey show no sign.
        CasCouleur{"Grey128",
                   0x808080,
                   {"0", "0", "50"},
                   {"0", "0", "0", "49"},
                   {"53.6", "0.0", "0.0"},
                   "808080",
                   "808080"},
        // The hue 359.53 is shown as 360.
        CasCouleur{"AlmostRed",
                   PvCouleur(255, 0, 2),
                   {"360", "100", "100"},
                   {"0", "100", "99", "0"},
                   {"53.2", "40.0", "33.6"},
                   "FF0002",
                   "0200FF"},
        CasCouleur{"Orange",
                   PvCouleur(255, 128, 0),
                   {"30", "100", "100"},
                   {"0", "49", "100", "0"},
                   {"67.1", "21.4", "37.0"},
                   "FF8000",
                   "0080FF"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(ModelesCouleur, TheLabFieldsUseTheSystemsDecimalSeparator) {
    const QLocale ancienne;
    // Converted once, before the locale changes, so the two texts can differ only through
    // formatting.
    const LabColor vert = PvXYZToLAB(PvRGBToXYZ(0x00FF00));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString francais = PvTexteLab(vert.L) + u' ' + PvTexteLab(vert.A) + u' ' + PvTexteLab(vert.B);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString anglais = PvTexteLab(vert.L) + u' ' + PvTexteLab(vert.A) + u' ' + PvTexteLab(vert.B);
    // Restored before the checks, once both texts have been built under their own locale.
    QLocale::setDefault(ancienne);
    EXPECT_EQ(francais, QStringLiteral("87,7 -43,1 41,6"));
    EXPECT_EQ(anglais, QStringLiteral("87.7 -43.1 41.6"));
}

TEST(ModelesCouleur, TypedGreysRoundHalfToEven) {
    // 127.5 gives the even 128, 76.5 the even 76.
    EXPECT_EQ(PvHSBToRGB({0, 0, 50}), 0x808080);
    EXPECT_EQ(PvHSBToRGB({0, 0, 30}), 0x4C4C4C);
    // Without saturation the hue has no effect: 200 degrees gives the same grey as 0.
    EXPECT_EQ(PvHSBToRGB({200, 0, 30}), 0x4C4C4C);
    // 360 degrees is the hue 0.
    EXPECT_EQ(PvHSBToRGB({360, 100, 100}), 0x0000FF);
}

TEST(ModelesCouleur, ASystemColourIsConvertedAsItsRgb) {
    // The high byte 0x80 marks a system colour and the low byte is its index. The cast is needed
    // because the value doesn't fit a positive int32_t.
    const int32_t face = CouleurRVB(static_cast<int32_t>(0x8000000F));
    const HsbColor a = PvRGBToHSB(static_cast<int32_t>(0x8000000F));
    const HsbColor b = PvRGBToHSB(face);
    EXPECT_TRUE(PvIsEqualHsb(a, b));
    EXPECT_EQ(CouleurRVB(0x01000005), 0) << "a value that is no colour is black";
}

TEST(ModelesCouleur, TheNumberReaderTakesTheLeadingNumber) {
    // Reading stops at the first character that can't continue the number, so a comma ends it and
    // "12,5" is 12. Blanks are skipped even between digits, which makes "1 2" read as 12, and text
    // with no leading number gives 0.
    const std::pair<const char*, double> cas[] = {{"12,5", 12}, {"13.5", 13.5}, {"", 0},     {"-5", -5},
                                                  {" 7 ", 7},   {"abc", 0},     {"8abc", 8}, {"1 2", 12}};
    for (const auto& [texte, valeur] : cas)
        EXPECT_EQ(LitNombreTape(QString::fromLatin1(texte)), valeur) << texte;
}

TEST(ModelesCouleur, WebSafeSteps) {
    // The values sit on both sides of the limits, halfway between multiples of 51: 25.5 separates
    // 25 from 26, and 229.5 separates 229 from 230. No integer falls on a tie.
    const std::pair<int, int> cas[] = {{0, 0},     {25, 0},    {26, 51},   {76, 51},   {77, 102},
                                       {128, 153}, {178, 153}, {179, 204}, {229, 204}, {230, 255}};
    for (const auto& [v, pas] : cas)
        EXPECT_EQ(WebSafeTable()[v], pas) << v;
}

// Python's colorsys, a peer nobody here wrote, gives the same conversions over a grid of colours.
QStringList Python(const QString& script) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // The checks here don't stop the function, since a fatal assertion needs a void return. If
    // Python fails, the callers' ASSERT_EQ on the line count stops them before they index the
    // list.
    EXPECT_TRUE(python.waitForFinished(30000)) << "python3 did not answer";
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last newline, so the size equals the number
    // of lines printed.
    return QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Must hold the same values in the same order as v in the script below. Nine values for three
// components make the 729 lines expected.
const int kComposantes[] = {0, 1, 17, 64, 127, 128, 200, 254, 255};

TEST(ModelesCouleur, RgbToHsbAgreesWithColorsys) {
    // repr prints enough digits to restore the exact double, so the tolerance of 1e-9 covers only
    // the arithmetic. The factors 360 and 100 bring colorsys's 0 to 1 range to the units used
    // here.
    const QStringList lignes = Python(QStringLiteral("import colorsys\n"
                                                     "v=[0,1,17,64,127,128,200,254,255]\n"
                                                     "for r in v:\n"
                                                     " for g in v:\n"
                                                     "  for b in v:\n"
                                                     "   h,s,l=colorsys.rgb_to_hsv(r/255,g/255,b/255)\n"
                                                     "   print(repr(h*360),repr(s*100),repr(l*100))\n"));
    ASSERT_EQ(lignes.size(), 729);
    int i = 0;
    for (int r : kComposantes)
        for (int g : kComposantes)
            for (int b : kComposantes) {
                const QStringList attendu = lignes[i++].split(u' ');
                const HsbColor hsb = PvRGBToHSB(PvCouleur(r, g, b));
                EXPECT_NEAR(hsb.Hue, attendu[0].toDouble(), 1e-9) << r << ' ' << g << ' ' << b;
                EXPECT_NEAR(hsb.Saturation, attendu[1].toDouble(), 1e-9) << r << ' ' << g << ' ' << b;
                EXPECT_NEAR(hsb.Brightness, attendu[2].toDouble(), 1e-9) << r << ' ' << g << ' ' << b;
            }
}

TEST(ModelesCouleur, HsbToRgbAgreesWithColorsys) {
    // These three lists are repeated in the script and must change together with it. 360 is
    // included to check that a full turn equals hue 0 in both.
    const double teintes[] = {0, 15, 59.5, 60, 90, 120, 180, 200, 240, 300, 330, 359, 360};
    const double saturations[] = {0, 25, 50, 100};
    const double luminosites[] = {0, 30, 50, 75, 100};
    const QStringList lignes =
        Python(QStringLiteral("import colorsys\n"
                              "for h in [0,15,59.5,60,90,120,180,200,240,300,330,359,360]:\n"
                              " for s in [0,25,50,100]:\n"
                              "  for v in [0,30,50,75,100]:\n"
                              "   c=colorsys.hsv_to_rgb(h/360,s/100,v/100)\n"
                              "   print(*[repr(x*255) for x in c])\n"));
    ASSERT_EQ(lignes.size(), 13 * 4 * 5);
    int i = 0;
    for (double h : teintes)
        for (double s : saturations)
            for (double v : luminosites) {
                const QStringList attendu = lignes[i++].split(u' ');
                const int32_t c = PvHSBToRGB({h, s, v});
                const int obtenu[] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
                for (int k = 0; k < 3; ++k) {
                    // Python rounds half to even too; an exact half may land on either side of the tie
                    // through the last bit of the two computations.
                    const double x = attendu[k].toDouble();
                    // Spots a product within a millionth of a half, such as 127.5 for a grey at 50
                    // percent.
                    const bool egalite = std::abs(x - std::floor(x) - 0.5) < 1e-6;
                    // On a tie either neighbour passes: 127 and 128 are both 0.5 away from 127.5.
                    // Elsewhere the rounded value must match exactly, and nearbyint's own tie rule
                    // no longer matters.
                    if (egalite)
                        EXPECT_LE(std::abs(obtenu[k] - x), 0.5 + 1e-6) << h << ' ' << s << ' ' << v;
                    else
                        EXPECT_EQ(obtenu[k], std::nearbyint(x)) << h << ' ' << s << ' ' << v << ' ' << k;
                }
            }
}

} // namespace
