#include "foundation/clavier.h"

#include <QKeyEvent>

int CodeToucheWindows(const QKeyEvent& evenement) {
    const int touche = evenement.key();
    if ((touche >= Qt::Key_A && touche <= Qt::Key_Z) || (touche >= Qt::Key_0 && touche <= Qt::Key_9))
        return touche;
    if (touche >= Qt::Key_F1 && touche <= Qt::Key_F24) return 0x70 + (touche - Qt::Key_F1);
    switch (touche) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    default:
        return 0;
    }
}

int EtatShiftWindows(Qt::KeyboardModifiers modificateurs) {
    return (modificateurs & Qt::ShiftModifier ? 1 : 0) | (modificateurs & Qt::ControlModifier ? 2 : 0) |
           (modificateurs & Qt::AltModifier ? 4 : 0);
}
