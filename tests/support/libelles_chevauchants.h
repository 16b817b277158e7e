#pragma once
// Captions that run into another control of their window, as the operator would find them at the window's
// own size: a label's text, or a check box's or option button's caption, drawn over a box, a list or a
// button beside it, or closer to it than `ecart` pixels on either side. One line per fault, naming the
// caption and the control it runs into.

#include <QRect>
#include <QStringList>

class QWidget;

// The part of the rectangle (in the window) of a widget of the window that its frames leave in sight: a
// scrolled page's widgets outside its view are out of sight.
QRect PartieEnVue(const QWidget* w, const QWidget* fenetre, const QRect& zone);

// Where a label's text, or a check box's or option button's caption, is drawn, in the window; an empty
// rectangle for a widget without one.
QRect TraceDuLibelle(const QWidget* w, const QWidget* fenetre);

QStringList LibellesChevauchants(QWidget* fenetre, int ecart = 0);
