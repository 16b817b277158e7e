/*
 * Walks from the start to the end with Bresenham's integer error term, painting the pixels that
 * lie inside the image.
 */
#include "platform/drawing/line.h"

#include <cstdlib>

namespace drawing {

void LineTo(QImage& image, QPoint from, QPoint to, QRgb colour) {
    const bool direct = image.depth() == 32;
    int x = from.x(), y = from.y();
    // dy is kept negative. From (0,0) to (3,1) the error starts at 2 and the pixels painted are
    // (0,0), (1,0) and (2,1).
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (x != to.x() || y != to.y()) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
            if (direct)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
            else
                image.setPixel(x, y, colour);
        }
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace drawing
