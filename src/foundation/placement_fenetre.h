#pragma once
// Where a small window of the program opens. A window the operator placed comes back where it was left,
// unless that place lies off every screen (a screen since unplugged, a smaller desktop), when it comes
// back onto the nearest screen. A window never placed opens over the main window's centre, where the
// operator is looking, rather than over the main window's menu bar at the desktop's top left.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Whether the positions file holds a place for the window (its "_Left" or "_Top" key under the keys'
// prefix); it reads the keys PositionFeuille reads, beside which it is written.
bool PositionFeuilleStockee(const QWidget* fenetre, const QString& prefixe = {});

// Restores the window's stored place (PositionFeuille) and keeps it on a screen; with no stored place,
// the window opens over the main window's centre at its first show.
void PlaceFenetre(QWidget* fenetre, const QString& prefixe = {});

// Puts the window over the main window's centre when it is next shown (at once when it is shown
// already), kept on the screen; without a main window, in the middle of the screen.
void CentreSurFenetrePrincipale(QWidget* fenetre);

// The top-left corner that keeps a window of that frame reachable: unchanged while a piece of its caption
// lies on one of the screens' areas, otherwise inside the area nearest to it.
QPoint RameneSurEcran(const QRect& cadre, const QList<QRect>& zones);

// The top-left corner that centres a window of that size over the host's centre, kept inside the area of
// the screen that holds the host's centre (the nearest one when none does).
QPoint CentreSur(const QSize& taille, const QRect& hote, const QList<QRect>& zones);
