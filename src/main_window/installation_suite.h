#pragma once
// Ties the playing-cart procedures (triggers, chaining, player events, stream status, the duration
// probe) into the hooks by which the audio back-ends and the cart loading call them. Called once at
// start-up, before the audio set-up.
void InstalleMachineEtatsSuite();
