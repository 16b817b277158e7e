/*
 * Measures the contrast between what is drawn in a zone and its ground. The widget overloads grab
 * the window's pixels and hand them to the image overload, which counts the colours to find the
 * ground, then looks for the colour farthest from it. LectureTraits starts from that result and
 * replaces the single best pixel by a stricter measure.
 */
#include "support/contraste.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

double Luminance(const QColor& c) {
    auto lineaire = [](int composante) {
        const double v = composante / 255.0;
        // Undoes the sRGB curve, linear near black and a power above, before the channels are
        // weighted.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(c.red()) + 0.7152 * lineaire(c.green()) + 0.0722 * lineaire(c.blue());
}

double Contraste(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Lecture LectureDe(const QImage& image, const QRect& zone) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // Keeps the loops inside the picture; a zone wholly outside it counts no pixel and leaves the
    // contrast at 1.
    const QRect dedans = zone.intersected(pixels.rect());
    QHash<QRgb, int> nombres;
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
            ++nombres[pixels.pixel(x, y)];
    Lecture l;
    int plus = 0;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (it.value() > plus) {
            plus = it.value();
            l.fond = QColor(it.key());
        }
    // In a zone of a single colour nothing exceeds the starting contrast of 1, so the stroke stays
    // equal to the ground.
    l.trait = l.fond;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (const double c = Contraste(QColor(it.key()), l.fond); c > l.contraste) {
            l.contraste = c;
            l.trait = QColor(it.key());
        }
    return l;
}

Lecture LectureTraits(const QImage& image, const QRect& zone) {
    Lecture l = LectureDe(image, zone);
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRect dedans = zone.intersected(pixels.rect());
    std::vector<std::pair<double, QRgb>> encre;
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
            if (const double c = Contraste(QColor(pixels.pixel(x, y)), l.fond); c > 1.1)
                encre.emplace_back(c, pixels.pixel(x, y));
    if (encre.empty()) return l;
    std::sort(encre.begin(), encre.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sorted from the strongest down, so a fifth of the pixels reach this contrast: of 11 pixels,
    // index 2, the third strongest.
    const auto& cinquieme = encre[(encre.size() - 1) / 5];
    l.contraste = cinquieme.first;
    l.trait = QColor(cinquieme.second);
    return l;
}

Lecture LectureDe(QWidget& w, const QRect& zone) {
    QWidget* fenetre = w.window();
    // The window is grabbed, not the widget, so that a ground drawn by a parent is in the picture.
    const QRect dansFenetre(w.mapTo(fenetre, zone.topLeft()), zone.size());
    return LectureDe(fenetre->grab(dansFenetre).toImage(), QRect(QPoint(), zone.size()));
}

Lecture LectureDe(QWidget& w) {
    return LectureDe(w, w.rect());
}
