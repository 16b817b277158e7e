#pragma once
// The recorder answers what the wall, the carts, the state machine, the main window and the settings
// window ask of it (EnregistreurMur, EnregistreurCartouches, EnregistreurMachine, EnregistreurFenetre,
// EnregistreurSetup). Run once at start-up, before the main window loads (src/app/main.cpp, the capture
// tool): the recorder links the main window, which cannot call it.

void InstalleEnregistreur();
