#pragma once
// The recorder answers what the wall, the carts, the state machine and the settings window ask of it
// (EnregistreurMur, EnregistreurCartouches, EnregistreurMachine, EnregistreurSetup). Run once at
// start-up, before the main window loads (InstalleSousSystemes); the main window calls the recorder's
// panel directly.

void InstalleEnregistreur();
