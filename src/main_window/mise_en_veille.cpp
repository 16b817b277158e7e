/*
 * Puts the program's visible windows away, behind a tray icon or minimised, and later shows the
 * same ones again. One static state, shared by the functions, holds the icon, the windows put away
 * and the active flag. Entry fills it; the exit, called directly or by a click on the icon,
 * empties it, and each does nothing when its state is already reached.
 */
#include "main_window/mise_en_veille.h"

#include "foundation/log_lignes.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

struct Veille {
    QSystemTrayIcon* icone = nullptr;
    // A QPointer turns null when its widget is destroyed, so the exit skips windows deleted during
    // the stand-by.
    QList<QPointer<QWidget>> masquees;
    bool active = false;
};

Veille& Etat() {
    static Veille veille;
    return veille;
}

QList<QWidget*> FenetresVisibles() {
    QList<QWidget*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) fenetres << w;
    return fenetres;
}

} // namespace

void MiseEnVeilleBureau(bool toutMasquer, const QString& infobulle) {
    Veille& v = Etat();
    if (v.active) return;
    v.active = true;
    TraceLog(-1, -1, -1, QStringLiteral("Stand-by: Start"), false, true);
    const bool plateau = QSystemTrayIcon::isSystemTrayAvailable();
    if (plateau) {
        v.icone = new QSystemTrayIcon(QApplication::windowIcon());
        v.icone->setToolTip(infobulle);
        QObject::connect(v.icone, &QSystemTrayIcon::activated, v.icone, [](auto) { SortieDeVeille(); });
        v.icone->show();
    }
    if (!toutMasquer) return;
    for (QWidget* w : FenetresVisibles()) {
        v.masquees << w;
        if (plateau)
            w->hide();
        else
            w->showMinimized();
    }
}

bool EnVeille() {
    return Etat().active;
}

void SortieDeVeille() {
    Veille& v = Etat();
    if (!v.active) return;
    v.active = false;
    for (const QPointer<QWidget>& w : v.masquees)
        if (w) w->showNormal();
    v.masquees.clear();
    // The exit may be running inside this icon's own activated signal, so its deletion waits for
    // the event loop.
    if (v.icone) v.icone->deleteLater();
    v.icone = nullptr;
    TraceLog(-1, -1, -1, QStringLiteral("Stand-by: End"), false, true);
}
