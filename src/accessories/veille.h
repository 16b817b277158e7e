#pragma once
// Stand-by: every visible window of the program hidden behind one icon in the desktop's tray, whose
// menu (right button only) brings them back or opens the about box. Nothing else stops: timers, links and
// playout go on behind the hidden windows. The tray is reached through a small interface so that tests
// can stand in for it.

#include <QIcon>
#include <QString>
#include <QStringList>

class QMenu;

class PlateauSysteme {
public:
    virtual ~PlateauSysteme() = default;
    // Whether the desktop has a tray at all.
    virtual bool Disponible() = 0;
    // Shows the icon with its tip; a press of the right button on it must call SysTrayMouseEventHandler.
    virtual void AjouteIcone(const QIcon& icone, const QString& infobulle) = 0;
    virtual void RetireIcone() = 0;
    // Pops the tray menu up at the mouse.
    virtual void MontreMenu(QMenu& menu) = 0;
};
// nullptr puts back the real one (QSystemTrayIcon).
void InstallePlateau(PlateauSysteme* plateau);

// Enters stand-by: the icon with the tip (63 characters at most); when toutMasquer is set, every visible
// window hidden, from the last loaded to the first, and listed by name. Where the desktop has no tray
// nothing is hidden: the windows are minimised instead (a hidden window could never come back), and
// the operator's restore of one of them, or of the main window, from the task bar ends stand-by.
void MiseEnVeille(bool toutMasquer, const QString& infobulle);
// The tray menu: "Afficher le Rotalier", a separator, "A propos".
void SysTrayMouseEventHandler();
// Leaves stand-by: the main window shown first, then each listed window from the last loaded to the
// first (the earliest ends with the focus); a window closed meanwhile leaves its entry; the icon removed.
void AfficherFeuille();
bool EnVeille();
// The tray window's unload at the program's end: while windows are still listed, stand-by is left first,
// so that the icon goes before the program does. Its failures are ignored.
void DechargeFrmSysTray();
// The names of the windows hidden by stand-by, in the order they were hidden (ListeFrm).
QStringList ListeFrm();
