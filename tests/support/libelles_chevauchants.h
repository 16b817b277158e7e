#pragma once
// Captions that run into another control of their window, as the operator would find them at the window's
// own size: a label's text, or a check box's or option button's caption, drawn over a box, a list or a
// button beside it. One line per fault, naming the caption and the control it runs into.

#include <QStringList>

class QWidget;

QStringList LibellesChevauchants(QWidget* fenetre);
