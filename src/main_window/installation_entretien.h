#pragma once
// Installs what the main window answers of the wall, of the state machine and of the network. A test's
// double put over them (SurchargeVoisin) stays over them.

void InstalleEntretienFenetre();
