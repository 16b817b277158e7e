#pragma once
// The editors answer what the wall, the song lists and the audio back-ends ask of them (EditeurMur,
// HistoriqueMorceaux, EditeurAudio): the cue editor's load and unload, its mailboxes, its play head and
// a song's broadcast history. Run once at start-up, before the main window loads
// (InstalleSousSystemes); the main window calls the editors directly.

void InstalleEditeurs();
