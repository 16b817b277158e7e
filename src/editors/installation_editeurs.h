#pragma once
// The editors answer what the wall, the main window, the song lists and the audio back-ends ask of them
// (EditeurMur, EditeursFenetre, HistoriqueMorceaux, EditeurAudio): the cue editor's load and unload, its
// mailboxes, its play head, its pre-listen on the main window's Space, and a song's broadcast history.
// Run once at start-up, before the main window loads (src/app/main.cpp, the capture tool): the editors
// link the main window, which cannot call it.

void InstalleEditeurs();
