#pragma once
// The settings store answers what the foundation reads of it: the restart path's wait (the box of the
// restart delay, "RebootTempo") and this computer's address that the log header shows (the address box
// of the network page, which the start fills). The log buffer's limit is installed with the store itself
// (Setup()).

// Installs the readers, once at the program's start (InstalleSousSystemes).
void InstalleLecturesFondation();
// Gives the foundation its own answers back (the ten seconds' wait, the host's address).
void DesinstalleLecturesFondation();
