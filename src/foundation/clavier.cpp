#include "foundation/clavier.h"

#include <QHash>
#include <QKeyEvent>

namespace {

// The keys' last releases and the last key-down answered, which an event travelling through several
// windows and filters is asked about again. Events often live on the stack, one after the other at the
// same address: the last one is known by its key, time and flag as well, and a release forgets it.
struct SuiviTouches {
    QHash<int, quint64> relaches; // Qt key -> time of its release no press has followed yet
    QHash<int, bool> repetes;     // Windows code -> its last key-down was repeated
    const QKeyEvent* dernier = nullptr;
    int toucheDernier = 0;
    quint64 instantDernier = 0;
    bool marqueDernier = false;
    bool repeteDernier = false;
};

SuiviTouches& Suivi() {
    static SuiviTouches suivi;
    return suivi;
}

// The second half of a repeat pair: the same key, pressed again within the pair's gap of event time
// (times are the server's 32-bit milliseconds, which wrap).
bool SuitSaRelache(const SuiviTouches& s, const QKeyEvent& appui) {
    const auto it = s.relaches.constFind(appui.key());
    if (it == s.relaches.cend() || *it == 0 || appui.timestamp() == 0) return false;
    const auto ecart = static_cast<quint32>(appui.timestamp() - *it);
    return ecart <= kEcartRepetition;
}

} // namespace

bool AppuiRepete(const QKeyEvent& appui) {
    SuiviTouches& s = Suivi();
    if (&appui == s.dernier && appui.key() == s.toucheDernier && appui.timestamp() == s.instantDernier &&
        appui.isAutoRepeat() == s.marqueDernier)
        return s.repeteDernier;
    const bool repete = appui.isAutoRepeat() || SuitSaRelache(s, appui);
    s.relaches.remove(appui.key());
    s.dernier = &appui;
    s.toucheDernier = appui.key();
    s.instantDernier = appui.timestamp();
    s.marqueDernier = appui.isAutoRepeat();
    s.repeteDernier = repete;
    s.repetes.insert(CodeToucheWindows(appui), repete);
    return repete;
}

void NoteRelache(const QKeyEvent& relache) {
    SuiviTouches& s = Suivi();
    s.relaches.insert(relache.key(), relache.timestamp());
    s.dernier = nullptr;
}

bool DernierAppuiRepete(int codeWindows) {
    return Suivi().repetes.value(codeWindows, false);
}

void OublieTouchesTenues() {
    Suivi() = {};
}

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
