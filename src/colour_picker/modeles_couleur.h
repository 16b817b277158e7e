#pragma once
// The colour picker's colour models: one colour value (red + 256 * green + 65536 * blue, or a system
// colour) seen as RGB, HSB, CMYK, CIE XYZ and L*a*b*, and the texts of the dialog's value fields.
//
// The L*a*b* and CMYK figures are the picker's own, kept as stations have always seen them: a* and b*
// are half the CIE 1976 values, the gamma is one power curve (1 / 0.45) and the cube root has no linear
// segment; CMYK takes black out without dividing by (100 - black). They are shown only, never stored.

#include <QString>
#include <array>
#include <cstdint>

struct RgbColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Reserved = 0;
};

// Hue in degrees (0 to 360), saturation and brightness in percent, kept unrounded. A negative hue
// marks the value as stale: the next colour assignment derives it from the colour again.
struct HsbColor {
    double Hue = 0;
    double Saturation = 0;
    double Brightness = 0;
};

struct XyzColor {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct LabColor {
    double L = 0;
    double A = 0;
    double B = 0;
};

// A colour value as plain RGB: system colours translated, a value that cannot be translated black.
int32_t CouleurRVB(int32_t couleur);
// The bytes of a colour value after that translation.
RgbColor PvRgb(int32_t couleur);
// red + 256 * green + 65536 * blue.
constexpr int32_t PvCouleur(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

int32_t PvHSBToRGB(const HsbColor& hsb);
HsbColor PvRGBToHSB(int32_t couleur);
// Cyan, magenta, yellow and black in whole percent, packed from the low byte up.
int32_t PvRGBToCMYK(int32_t couleur);
XyzColor PvRGBToXYZ(int32_t couleur);
LabColor PvXYZToLAB(const XyzColor& xyz);
double PvRGBToXYZHelper(double x);
double PvRGBToLABHelper(double x);

HsbColor PvInitHsb(double hue, double saturation, double brightness);
bool PvIsEqualHsb(const HsbColor& a, const HsbColor& b);
double PvLimit(double valeur, double min, double max);
int32_t PvMin(int32_t a, int32_t b);

// The nearest web-safe step (0, 51, 102, 153, 204 or 255) of each component value.
const std::array<uint8_t, 256>& WebSafeTable();

// A number typed in a value box: the leading number (blanks skipped, the period the only decimal
// separator, a text without a number 0).
double LitNombreTape(const QString& texte);

// The texts of the value fields, in the order the dialog writes them.
struct ChampsCouleur {
    QString Rouge, Vert, Bleu;
    QString Teinte, Saturation, Luminosite;
    QString Cyan, Magenta, Jaune, Noir;
    QString LabL, LabA, LabB;
    QString Html, Hex;
};

// The fields of a colour (RGB, CMYK, L*a*b*, HTML and hexadecimal from the colour; hue, saturation and
// brightness from hsb, each rounded).
ChampsCouleur PvChamps(int32_t couleur, const HsbColor& hsb);

// An L*a*b* figure with one decimal and the system's decimal separator; no minus sign on a figure
// that rounds to zero.
QString PvTexteLab(double valeur);
