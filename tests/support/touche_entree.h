#pragma once
// A key pressed on a control as the window system hands it: the press and the release sent to the
// control, from which an ignored press climbs to its parents.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// True when something on the way took the press.
inline bool AppuieTouche(QWidget* controle, int cle, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
    QKeyEvent appui(QEvent::KeyPress, cle, modificateurs);
    QApplication::sendEvent(controle, &appui);
    QKeyEvent relache(QEvent::KeyRelease, cle, modificateurs);
    QApplication::sendEvent(controle, &relache);
    return appui.isAccepted();
}
