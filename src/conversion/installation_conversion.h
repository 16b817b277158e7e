#pragma once
// The one conversion answers the cart loading's and the wall's requests (ConversionCartouches,
// ConversionMur) and keeps the settings window's "Convert" page (PagesVoisines). Run once at start-up,
// with the subsystems the main window installs.

#include <QString>

void InstalleConversion();

// The version text the "Convert" page shows: "9" until a converter answers.
inline QString VersionConvertisseurAffichee = QStringLiteral("9");
// Asks the converter found for its version (InitRegister).
void AfficheVersionConvertisseur();
