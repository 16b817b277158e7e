#pragma once
// Installs what the main window answers of its own seam (its commands), of the wall, of the state
// machine and of the network. A test's double put over them (SurchargeVoisin) stays over them.

void InstalleEntretienFenetre();
