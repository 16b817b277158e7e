#pragma once
// Installs what the wall answers of the subsystems below it: the cart table and loading
// (MurCartouches), the audio back-ends (MurAudio) and the state machine (MurMachine), with the button
// dispatcher's codes. The main window's load calls it once, before the first cart is loaded.

void InstalleMur();

// The defaults back, as before InstalleMur (tests).
void DesinstalleMur();
