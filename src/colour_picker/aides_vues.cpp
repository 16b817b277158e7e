/*
 * Compares a picture's HIMETRIC size with an expected pixel size, pads pixel rows and formats
 * hexadecimal digits.
 */
#include "colour_picker/aides_vues.h"

#include "foundation/vb.h"

#include <cmath>

bool PvCheckDimensions(const std::optional<ole::Picture>& image, int32_t largeur, int32_t hauteur) {
    if (!image) return false;
    return std::abs(largeur - PvHM2Pix(image->Width)) < 1 && std::abs(hauteur - PvHM2Pix(image->Height)) < 1;
}

double PvHM2Pix(double himetric) {
    return himetric * 1440 / 2540 / TwipsParPixel;
}

int32_t PvPadScanline(int32_t octets) {
    // Adding 3 and clearing the two low bits rounds up: 906 becomes 908, while 908 stays 908.
    return (octets + 3) & ~3;
}

QString PvHex(int32_t valeur, int32_t chiffres) {
    if (chiffres <= 0) return {};
    const QString texte =
        QString(chiffres, QLatin1Char('0')) + QString::number(static_cast<uint32_t>(valeur), 16).toUpper();
    return texte.right(chiffres);
}
