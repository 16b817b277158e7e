#pragma once
// Showing or hiding the desktop's taskbar, which the settings can ask for on the studio computer.

// No desktop lets a program show or hide its panels in one way, so the request is only logged and
// the desktop's taskbar stays as it is. Writes no entry trace.
void AfficherBarreDeTache(bool afficher);
