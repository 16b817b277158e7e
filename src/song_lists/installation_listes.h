#pragma once
// The song lists installed in the program, once, before the main window loads: the main window's
// selector change, list reload and sort, the keyboard's reload and title search, and the duration
// bookkeeping's song-list row.

void InstalleListesMorceaux();
