#pragma once
// The stand-by as the desktop offers it, until the tray window of the accessory windows is built: the
// program's visible windows are hidden behind a tray icon that brings them back when clicked.

#include <QString>

// Puts the program in stand-by with the icon's tip; hides every visible window when toutMasquer is set.
// Where the desktop has no tray, the windows are minimised instead, so that the task bar can bring them
// back (a hidden window could never be shown again).
void MiseEnVeilleBureau(bool toutMasquer, const QString& infobulle);

// True while the program is in stand-by; the return shows the hidden windows again.
bool EnVeille();
void SortieDeVeille();
