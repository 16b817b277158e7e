#pragma once
// In place of the OLE picture objects: a small value holding a bitmap or an icon with its size in
// HIMETRIC units (hundredths of a millimetre), the unit a picture reports its size in. The image is
// Qt's, shared on copy; an icon is an image with an alpha channel whose transparent pixels let the
// destination show through. Metafile pictures are not supported.

#include <QImage>
#include <cstdint>

namespace ole {

enum class PictureKind { Bitmap = 1, Icon = 3 };

struct Picture {
    PictureKind Kind = PictureKind::Bitmap;
    QImage Image;
    int32_t Width = 0;  // HIMETRIC
    int32_t Height = 0; // HIMETRIC
};

// The screen's resolution that pixel and HIMETRIC sizes are converted with (15 twips a pixel).
constexpr int ScreenDotsPerInch = 96;

// A pixel length in whole HIMETRIC units, the fraction dropped, so that converting back never gives
// more pixels than the picture has.
constexpr int32_t PixelsToHimetric(int pixels) {
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * 2540 / ScreenDotsPerInch);
}

// The picture that takes the image (converted to 32-bit RGB for a bitmap, to premultiplied ARGB for
// an icon) with the HIMETRIC size of its pixels.
Picture BitmapPicture(const QImage& image);
Picture IconPicture(const QImage& image);

} // namespace ole
