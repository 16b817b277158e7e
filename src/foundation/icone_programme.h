#pragma once
// The program's icon: a small wall of carts, one of them on air, drawn in resources/icone/ at every size
// a desktop asks for (the tray's 16 pixels to the launcher's 256).

#include <QIcon>
#include <QString>

// The desktop entry's name, which the set-up installs beside the icon ("zq3-rotalier.desktop").
inline const QString NomEntreeBureau = QStringLiteral("zq3-rotalier");

// The drawn icon, read from the program's resources.
QIcon IconeDessinee();

// The application's icon, the drawn one while none is set: what the tray and the about box show.
QIcon IconeProgramme();

// Sets the icon on the application, so that every window, the tray of stand-by and the about box show
// it, and names the desktop entry that the desktop matches the running program with.
void InstalleIconeProgramme();
