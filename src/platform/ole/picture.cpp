/*
 * Turns Qt images into picture values, with both public functions choosing a pixel format and
 * sharing one helper.
 */
#include "platform/ole/picture.h"

namespace ole {

namespace {

Picture Make(PictureKind kind, QImage image) {
    Picture p;
    p.Kind = kind;
    // Both sizes are read before the image is moved away.
    p.Width = PixelsToHimetric(image.width());
    p.Height = PixelsToHimetric(image.height());
    p.Image = std::move(image);
    return p;
}

} // namespace

Picture BitmapPicture(const QImage& image) {
    return Make(PictureKind::Bitmap, image.convertToFormat(QImage::Format_RGB32));
}

Picture IconPicture(const QImage& image) {
    return Make(PictureKind::Icon, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace ole
