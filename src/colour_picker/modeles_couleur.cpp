/*
 * Turns one packed colour into the component sets and field texts the picker shows, and turns hue,
 * saturation and brightness back into a colour. Conversions from a colour read its bytes through
 * PvRgb, which translates system colours first, so either kind may be passed. L*a*b* is reached in
 * two steps, through XYZ, while CMYK is worked straight from the bytes. PvChamps draws the results
 * together as text. The web-safe table is built once and then only read.
 */
#include "colour_picker/modeles_couleur.h"

#include "colour_picker/aides_vues.h"
#include "foundation/vb.h"
#include "platform/ole/colour.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// A computed component as a byte: rounded half to even, kept within the byte.
uint8_t OctetModele(double valeur) {
    // The clamp comes before the narrowing cast, which would turn 256 into 0.
    return static_cast<uint8_t>(std::clamp<int64_t>(ArrondiEntier(valeur), 0, 255));
}

// The white point of the XYZ to L*a*b* step (D65).
constexpr double kBlancX = 0.950456;
constexpr double kBlancY = 1.0;
constexpr double kBlancZ = 1.088754;

} // namespace

int32_t CouleurRVB(int32_t couleur) {
    return static_cast<int32_t>(ole::OleTranslateColor(static_cast<uint32_t>(couleur)).value_or(0));
}

RgbColor PvRgb(int32_t couleur) {
    const int32_t c = CouleurRVB(couleur);
    return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
            static_cast<uint8_t>((c >> 16) & 0xFF), 0};
}

// The hue picks one of six sectors; v, p, q and t are the highest, lowest, falling and rising
// levels within it. Hue 210, saturation 50, brightness 80 give h 3.5, sector 3, p 0.4 and q 0.6,
// so the result is 102, 153, 204.
int32_t PvHSBToRGB(const HsbColor& hsb) {
    if (hsb.Saturation <= 0) {
        const uint8_t gris = OctetModele(hsb.Brightness * 255 / 100);
        return PvCouleur(gris, gris, gris);
    }
    const double h = hsb.Hue / 60;
    const double v = hsb.Brightness / 100;
    const double s = hsb.Saturation / 100;
    // Floor, not truncation, keeps f between 0 and 1 for a negative hue: -30 gives i -1, f 0.5 and
    // sector 5.
    const double i = std::floor(h);
    const double f = h - i;
    const double p = (1 - s) * v;
    const double q = (1 - s * f) * v;
    const double t = (1 - (1 - f) * s) * v;
    // 360 degrees (sector 6) is the hue 0.
    const int secteur = ((static_cast<int>(i) % 6) + 6) % 6;
    double r = v, g = t, b = p;
    switch (secteur) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    return PvCouleur(OctetModele(r * 255), OctetModele(g * 255), OctetModele(b * 255));
}

HsbColor PvRGBToHSB(int32_t couleur) {
    const RgbColor c = PvRgb(couleur);
    const int max = std::max({c.Red, c.Green, c.Blue});
    const int min = std::min({c.Red, c.Green, c.Blue});
    const double delta = max - min;
    HsbColor hsb;
    hsb.Brightness = max * 100.0 / 255;
    // Black leaves before the division by max, with hue and saturation 0.
    if (max == 0) return hsb;
    hsb.Saturation = delta / max * 100;
    // A grey has no hue and would divide by zero below.
    if (delta == 0) return hsb;
    double h;
    // With equal maxima the first match wins, and the formulas agree: yellow (255, 255, 0) gives
    // 1, so 60 degrees, by either of the first two.
    if (max == c.Red)
        h = (c.Green - c.Blue) / delta;
    else if (max == c.Green)
        h = (c.Blue - c.Red) / delta + 2;
    else
        h = (c.Red - c.Green) / delta + 4;
    hsb.Hue = h * 60;
    // Hues between magenta and red come out negative: 255, 0, 128 gives about -30.1, stored as
    // 329.9.
    if (hsb.Hue < 0) hsb.Hue += 360;
    return hsb;
}

// Each division truncates, then the smallest share moves into black. Red 200, green 100, blue 50
// give 21, 60 and 80, so the packed result is 0, 39, 59 and 21. No share passes 100, so black in
// the top byte leaves the sign bit clear.
int32_t PvRGBToCMYK(int32_t couleur) {
    const RgbColor c = PvRgb(couleur);
    const int32_t cyan = (255 - c.Red) * 100 / 255;
    const int32_t magenta = (255 - c.Green) * 100 / 255;
    const int32_t jaune = (255 - c.Blue) * 100 / 255;
    const int32_t noir = PvMin(PvMin(cyan, magenta), jaune);
    return (cyan - noir) | ((magenta - noir) << 8) | ((jaune - noir) << 16) | (noir << 24);
}

double PvRGBToXYZHelper(double x) {
    return std::pow(x, 1 / 0.45);
}

double PvRGBToLABHelper(double x) {
    // The 1.0 matters: an integer 1 / 3 would be 0 and make every result 1.
    return std::pow(x, 1.0 / 3);
}

XyzColor PvRGBToXYZ(int32_t couleur) {
    const RgbColor c = PvRgb(couleur);
    const double r = PvRGBToXYZHelper(c.Red / 255.0);
    const double g = PvRGBToXYZHelper(c.Green / 255.0);
    const double b = PvRGBToXYZHelper(c.Blue / 255.0);
    // Each row of coefficients adds up to the matching white point constant, so white comes out of
    // PvXYZToLAB as L 100 with A and B 0.
    return {0.412453 * r + 0.35758 * g + 0.180423 * b, 0.212671 * r + 0.71516 * g + 0.072169 * b,
            0.019334 * r + 0.119193 * g + 0.950227 * b};
}

LabColor PvXYZToLAB(const XyzColor& xyz) {
    const double fx = PvRGBToLABHelper(xyz.X / kBlancX);
    const double fy = PvRGBToLABHelper(xyz.Y / kBlancY);
    const double fz = PvRGBToLABHelper(xyz.Z / kBlancZ);
    LabColor lab;
    // The two branches meet near L 8. The straight one serves dark colours, where the cube root
    // form would give black -16 instead of 0.
    lab.L = xyz.Y >= 0.008856 ? fy * 116 - 16 : xyz.Y * 903.3;
    lab.A = (fx - fy) * 500 / 2;
    lab.B = (fy - fz) * 200 / 2;
    return lab;
}

HsbColor PvInitHsb(double hue, double saturation, double brightness) {
    return {hue, saturation, brightness};
}

// Exact comparison without tolerance: values that differ only by a rounding error count as
// different.
bool PvIsEqualHsb(const HsbColor& a, const HsbColor& b) {
    return a.Hue == b.Hue && a.Saturation == b.Saturation && a.Brightness == b.Brightness;
}

double PvLimit(double valeur, double min, double max) {
    if (valeur < min) return min;
    if (valeur > max) return max;
    return valeur;
}

int32_t PvMin(int32_t a, int32_t b) {
    return a < b ? a : b;
}

const std::array<uint8_t, 256>& WebSafeTable() {
    // Adding 25 before the integer division rounds to the nearest step: 25 gives 0, 26 gives 51.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v] = static_cast<uint8_t>((v + 25) / 51 * 51);
        return t;
    }();
    return table;
}

double LitNombreTape(const QString& texte) {
    return Val(texte);
}

QString PvTexteLab(double valeur) {
    // The rounded value only decides about the sign: -0.04 rounds to minus zero, which equals 0,
    // so a plain 0.0 is written.
    const double arrondi = std::round(valeur * 10) / 10;
    return QLocale().toString(arrondi == 0 ? 0.0 : valeur, 'f', 1);
}

// hsb is shown as given and not derived from couleur, since a grey or black colour no longer holds
// its hue.
ChampsCouleur PvChamps(int32_t couleur, const HsbColor& hsb) {
    const RgbColor c = PvRgb(couleur);
    const int32_t cmyk = PvRGBToCMYK(couleur);
    const LabColor lab = PvXYZToLAB(PvRGBToXYZ(couleur));
    const auto entier = [](int64_t v) { return QString::number(v); };
    ChampsCouleur f;
    f.Rouge = entier(c.Red);
    f.Vert = entier(c.Green);
    f.Bleu = entier(c.Blue);
    f.Teinte = entier(ArrondiEntier(hsb.Hue));
    f.Saturation = entier(ArrondiEntier(hsb.Saturation));
    f.Luminosite = entier(ArrondiEntier(hsb.Brightness));
    f.Cyan = entier(cmyk & 0xFF);
    f.Magenta = entier((cmyk >> 8) & 0xFF);
    f.Jaune = entier((cmyk >> 16) & 0xFF);
    f.Noir = entier((cmyk >> 24) & 0xFF);
    f.LabL = PvTexteLab(lab.L);
    f.LabA = PvTexteLab(lab.A);
    f.LabB = PvTexteLab(lab.B);
    // Html puts red first and Hex blue first: red 18, green 52, blue 86 read 123456 and 563412.
    f.Html = PvHex(c.Red, 2) + PvHex(c.Green, 2) + PvHex(c.Blue, 2);
    f.Hex = PvHex(c.Blue, 2) + PvHex(c.Green, 2) + PvHex(c.Red, 2);
    return f;
}
