#pragma once
// The screen copy that "Capturer" attaches to the support mail: a picture of the whole primary screen,
// saved as a BMP file in the log folder, named by the date and time.
//
// The screen is read by Qt's screen grab, which on X11 (and under Xvfb, or offscreen) gives the whole
// screen. A Wayland desktop gives no picture to a program: no file is made and the caller says so.

#include <QPixmap>
#include <QString>

class QWidget;

// A picture of the whole primary screen; a null picture (with a report) when the screen cannot be read.
QPixmap CaptureScreen();

// A picture of a rectangle (in pixels) of a window, 0 for the whole screen.
QPixmap CaptureWindow(quintptr fenetre, int gauche, int haut, int largeur, int hauteur);

// Hides the window that asks for a copy and returns once the screen no longer shows it: under X11 the
// window manager takes its frame away some time after it is hidden, and the program's windows beneath
// paint again what it covered. The wait is bounded; past it the copy is taken anyway, with a log line.
void CacheAvantCopie(QWidget* fenetre);

// Sets the path (DossierLog + "yyyyMMdd_hhmmss" + ".bmp") first, so that the caller always gets it back,
// then captures the screen and saves it there. The window's hidden picture box "PicturePrint", when it
// has one, holds the picture between the capture and the save.
void ScreenCapture(QWidget* fenetre, QString& chemin);
