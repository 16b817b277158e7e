#pragma once
// The one conversion answers the cart loading's and the wall's requests (ConversionCartouches,
// ConversionMur) and keeps the settings window's "Convert" page (ConversionSetup). Run once at start-up,
// with the subsystems the main window installs.

void InstalleConversion();
