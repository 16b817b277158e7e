#pragma once
// A key held down as an X11 server sends it to a busy program: the first press, then, after the
// keyboard's repeat delay, one release and one press at each repeat, both halves of a pair carrying the
// same server time; Qt marks a pair as repeated only when it finds both halves in its queue at once,
// which under load it does for a few pairs only (here one pair in three); the others come as a plain
// release and a plain press. The last release ends the hold.

#include <QKeyEvent>
#include <QString>
#include <functional>
#include <memory>

struct TenueX11 {
    int cle = 0;
    Qt::KeyboardModifiers modificateurs = Qt::NoModifier;
    QString texte;
    int dureeMs = 3000;     // from the first press to the last release
    quint64 debut = 500000; // the server's time at the first press
    int delaiMs = 660;      // the X server's default repeat delay and rate (25 a second)
    int intervalleMs = 40;
};

// Each event of the hold in turn, handed to the delivery (which lets the program handle it before the
// next one comes); the number of repeat pairs sent.
inline int TientCommeX11(const TenueX11& t, const std::function<void(std::unique_ptr<QKeyEvent>)>& livre) {
    auto evenement = [&](QEvent::Type type, quint64 instant, bool marque) {
        auto e = std::make_unique<QKeyEvent>(type, t.cle, t.modificateurs, t.texte, marque);
        e->setTimestamp(instant);
        return e;
    };
    livre(evenement(QEvent::KeyPress, t.debut, false));
    int paires = 0;
    for (int ms = t.delaiMs; ms < t.dureeMs; ms += t.intervalleMs, ++paires) {
        const bool trouveeParQt = paires % 3 == 2;
        livre(evenement(QEvent::KeyRelease, t.debut + quint64(ms), trouveeParQt));
        livre(evenement(QEvent::KeyPress, t.debut + quint64(ms), trouveeParQt));
    }
    livre(evenement(QEvent::KeyRelease, t.debut + quint64(t.dureeMs), false));
    return paires;
}
