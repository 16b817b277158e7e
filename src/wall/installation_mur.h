#pragma once
// Puts the wall's procedures into the hooks through which the cart table, the cart loading and the
// state machine reach the wall. The main window calls it once when it loads.

void InstalleMur();

// The hooks back to nothing, as before InstalleMur (tests).
void DesinstalleMur();
