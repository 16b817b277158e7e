#pragma once
// The main window's side of the small windows: it answers what they ask of it (the start box's Enter)
// and hands them what it asks of them (the pitch window, the start box, their menu commands and marks).

// Installs both answers, once at start-up.
void InstalleAccessoiresFenetre();
