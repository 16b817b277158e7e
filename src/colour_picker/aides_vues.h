#pragma once
// Small helpers around the picker's views and fields: a picture's size test, the HIMETRIC to pixel
// conversion, the row length of a pixel array and the hexadecimal digits of a byte.

#include "platform/ole/picture.h"

#include <QString>
#include <cstdint>
#include <optional>

// True when there is a picture and it measures width x height pixels, within less than one pixel
// (the rounding of its HIMETRIC size); a difference of a whole pixel fails.
bool PvCheckDimensions(const std::optional<ole::Picture>& image, int32_t largeur, int32_t hauteur);

// A HIMETRIC length in pixels, along the screen's horizontal resolution (for heights too).
double PvHM2Pix(double himetric);

// The byte count rounded up to a multiple of 4, the length of a row of a pixel array.
int32_t PvPadScanline(int32_t octets);

// The value in upper-case hexadecimal, the last chiffres digits with leading zeros ((10, 2) "0A",
// (256, 2) "00").
QString PvHex(int32_t valeur, int32_t chiffres);
