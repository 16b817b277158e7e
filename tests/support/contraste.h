#pragma once
// How well a text or a glyph reads against what is behind it, as the accessibility guidelines measure it
// (WCAG 2: relative luminance, and a contrast from 1 : 1 to 21 : 1), taken from what a widget drew.

#include <QColor>
#include <QRect>

class QImage;
class QWidget;

double Luminance(const QColor& c);
double Contraste(const QColor& a, const QColor& b);

// What a zone of a picture reads at: its most frequent colour is the ground, and the text's colour the
// pixel that stands farthest from it (the strokes' cores, past their smoothed edges).
struct Lecture {
    QColor fond, trait;
    double contraste = 1;
};
Lecture LectureDe(const QImage& image, const QRect& zone);
// What a text's strokes read at, not its one best pixel: the contrast that a fifth of the pixels drawn
// off the ground reach. A stroke split over two pixel columns, each of half its colour, reaches it
// nowhere, where one pixel of a dot or a bar would read whole.
Lecture LectureTraits(const QImage& image, const QRect& zone);
// The same of a widget as its window draws it (its own ground, or what shows through it).
Lecture LectureDe(QWidget& w, const QRect& zone);
Lecture LectureDe(QWidget& w);
