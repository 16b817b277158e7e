#pragma once
// Where a window of the program opens. A window the operator placed comes back where it was left, unless
// that place is not wholly on a screen (a screen since unplugged, a smaller desktop), when it comes back
// wholly onto the screen that holds most of it, sized down to that screen where it does not fit. A window
// never placed opens over the main window, where the operator is looking: centred on it, or as near its
// centre as it can without covering the main window's menu bar or another of the program's windows already
// open (the clock, the start box, the pitch window opened one after the other lie side by side, not piled
// up), and, where it must cover one of them, clear of that window's own buttons.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Whether the positions file holds a place for the window (its "_Left" or "_Top" key under the keys'
// prefix); it reads the keys PositionFeuille reads, beside which it is written.
bool PositionFeuilleStockee(const QWidget* fenetre, const QString& prefixe = {});

// Where a window never placed opens: where PlaceLibre puts it at its first show, or where PositionFeuille
// puts a window without a stored place (the screen's top left), for the floating menu that stands in
// for the main window's menu bar.
enum class SansPlace { Libre, EnHautAGauche };

// Restores the window's stored place (PositionFeuille) and keeps it wholly on a screen (GardeDansEcran);
// with no stored place, the window opens as the second argument says. A window placed while hidden has the
// stored place brought in again at its show, with the size it is shown at (its layout's, or the one its
// code gave it since), and sized down to the screen there when it does not fit.
void PlaceFenetre(QWidget* fenetre, const QString& prefixe = {}, SansPlace sansPlace = SansPlace::Libre);

// True while the window waits for its first show to be placed: PlaceFenetre found no stored place and it
// has not been shown since.
bool EnAttenteDePlace(const QWidget* fenetre);

// Puts the window over the main window when it is next shown (at once when it is shown already), where
// PlaceLibre puts it; without a main window, in the middle of the screen.
void CentreSurFenetrePrincipale(QWidget* fenetre);

// Puts the window, frame included, in the middle of the available area of the main window's screen (the
// primary screen without a main window): a window that has no owner to be centred on.
void CentreSurEcran(QWidget* fenetre);

// The main window's menu bar, which a window opening on its own never covers; nullptr forgets it.
void DefinitBarreMenus(QWidget* barre);
// Whether a menu bar is declared (the start-up census reads it).
bool BarreMenusDefinie();

// Keeps the window inside the available area of the screen it is on, its frame included: resized down
// to the area when larger, moved no further than needed. It is done at once (with the frame known so
// far), again once the window manager has framed the window and it is drawn (whenever its frame changes)
// and whenever its screen or that screen's available area changes; what the operator does to the window
// in between is left alone. A maximised, minimised or full-screen window is left to the window manager.
// On a screen drawn at a fractional scale, the area is kept two pixels in from its edges, which the
// rounding of the scale may cross.
void GardeDansEcran(QWidget* fenetre);

// The size to store for a window: the one it was given when the fit to its screen alone sized it down
// (a larger screen gives it back), else its own.
QSize TailleAEnregistrer(const QWidget* fenetre);

// The largest side a window's stored size is taken at (larger than any screen a station has): a size read
// from a damaged file is held there, and the window is never laid out, nor its size stored, beyond it.
constexpr int CoteMaximalFenetre = 16384;

// Gives a hidden window a size read from the settings before anything is laid out at it: held between
// the minimum and CoteMaximalFenetre, then fitted to the available area of the screen nearest its corner,
// its frame to come included (never below the minimum where that area has room for it). The held size
// stays the one to store (TailleAEnregistrer) while the window keeps the size of the fit: a larger screen
// gives it back.
void DonneTailleStockee(QWidget* fenetre, const QSize& voulue, const QSize& minimum);

// A window given its size and place while hidden keeps them until its show. Qt shows a window at its
// widget's geometry; but a window already on the window system (a window it owns was shown before it:
// the please-wait box over the main window) stands there at the size it was made at, and the window
// system's next report of it (a raise, a change of its owned windows) would bring that size back over
// the one given. Those reports are kept from the widget until its show. Nothing for a window shown, or
// not yet on the window system.
void GardeGeometrieJusquALAffichage(QWidget* fenetre);

// A window's frame kept inside the area: no larger than the area, moved no further than needed.
QRect CadreDansZone(const QRect& cadre, const QRect& zone);

// The top-left corner for a window of that frame size: centred over the host when that covers neither the
// menu bar nor any of the obstacles, else the place inside the area nearest to it that covers none; when
// every place covers some, one clear of the menu bar that covers the least of the buttons (the other
// windows' own, which the operator goes back to), then the least of the obstacles.
QPoint PlaceLibre(const QSize& taille, const QRect& hote, const QList<QRect>& obstacles, const QRect& zone,
                  const QRect& barre = {}, const QList<QRect>& boutons = {});

// The top-left corner that keeps a window of that frame wholly on a screen: unchanged while it lies
// inside one of the screens' areas, otherwise moved no further than needed into the area that holds most
// of it (the nearest when none holds any); a frame larger than the area keeps its top-left corner in it.
QPoint RameneSurEcran(const QRect& cadre, const QList<QRect>& zones);

// The top-left corner that centres a window of that size over the host's centre, kept inside the area of
// the screen that holds the host's centre (the nearest one when none does).
QPoint CentreSur(const QSize& taille, const QRect& hote, const QList<QRect>& zones);
