#pragma once
// What a window shows cut, as the operator would find it at the window's own size: a visible control
// that stands partly outside its window or outside the frame that holds it, a page wider than the view
// that scrolls it (a page may scroll down, never sideways), and a caption, value, title or column that
// its control is too small to show whole, a caption that runs into a control beside it, and a control out
// of its row (its middle not level with its neighbour's on the left). One line per fault, naming the
// control and what it shows.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// A caption, value or title that the control shows in part, as "name needs n px and has m"; empty when
// it shows it whole.
QString TexteCoupeDe(const QWidget* controle);

// The window as it is shown now. With `retenu`, only the controls it keeps are looked at.
QStringList ControlesCoupes(QWidget* fenetre, const std::function<bool(const QWidget*)>& retenu = {});

// The window shown page by page: every page of every tab, and of the tabs on those pages, in turn; each
// fault is named with the tabs that show it ("Réseau > Emission: ...").
QStringList ControlesCoupesDesOnglets(QWidget* fenetre);
