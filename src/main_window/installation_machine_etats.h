#pragma once
// Puts the cart state machine's procedures in the hooks through which the cart table, the cart
// loading and the two audio back-ends call it. Run once at start-up, before the first cart loads.

void InstalleMachineEtatsCartouches();
