#pragma once
// Puts the main window's timers, utilities and stand-by in the hooks of the start-up and the wall.
// A hook a test has already filled is left as it is.

void InstalleEntretienFenetre();
