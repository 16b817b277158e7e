#pragma once
// The card library's part of the shutdown.

// Unregisters the program from the card library while it is in use (a refusal is reported), then lets
// go of the library.
void LibereOutilsCarte();
