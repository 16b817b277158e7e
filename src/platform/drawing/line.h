#pragma once
// A one-pixel line as the window system draws it from the current position: every pixel from the
// start up to, but not including, the end point, clipped to the image. Lines drawn end to end thus
// never paint a joint twice.

#include <QImage>
#include <QPoint>

namespace drawing {

void LineTo(QImage& image, QPoint from, QPoint to, QRgb colour);

} // namespace drawing
