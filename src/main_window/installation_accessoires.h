#pragma once
// The main window's side of the small windows: it answers what they ask of it (the start box's Enter)
// and what the wall asks of the menu window (shown floating or unloaded, the incident list's menu). It
// calls the small windows themselves directly.

// Installs both answers, once at start-up.
void InstalleAccessoiresFenetre();
