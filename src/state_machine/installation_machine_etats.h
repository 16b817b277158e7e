#pragma once
// Puts the cart state machine's procedures where the cart table, the cart loading and the two audio
// back-ends call them. Run once at start-up (the main window's load), before the first cart loads.

void InstalleMachineEtatsCartouches();
