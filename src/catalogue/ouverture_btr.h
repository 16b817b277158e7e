#pragma once
// The opening of a base's database files, once per station for the files each station has a copy of.
// The position block each open returns is kept for every later call on that file and station. Nothing
// closes the files: they stay open until the program ends.

#include <QString>
#include <cstdint>

// Opens the files marked in FichiersAOuvrir and not yet open, files in ascending order and stations
// within each, and stops at the first file that fails.
//  fichier  0 or more: every file; -999: file 0 alone; another negative number: that one file
//  dossier  blank: the base's data folder (worked out from the base's "QB_SYS.ini" when still unknown);
//           otherwise the folder used as given, its closing backslash included
//  station  -1: stations 1 to 10; otherwise that station alone
// True when every file to open is open (also when there was nothing to open).
bool BTr_Ouverture(int16_t base, int16_t fichier, const QString& dossier, int16_t station);

// Opens one file for a station: path text ending in one blank, the file's record length, open mode 0.
// On a failure the call history gets its line and the failure is reported; the status is left in
// AppelBTr.Statut.
bool OpenPervasiveFile(int16_t base, int16_t fichier, const QString& chemin, int32_t longueur,
                       int32_t station, int16_t mode);

// The files this program works with in every base.
inline constexpr int16_t FichiersUtilisesBase[] = {0, 20, 21, 22, 23, 24, 26, 28, 29, 31, 35, 47};

// The database part of start-up for a base: the file table filled once, the base's stations read from
// its "QB_SYS.ini" ([Stations] NB_MAX, default 1) into PremiereStationBase and DerniereStationBase, the
// files marked for each of them and opened, then the advert headers file on its own. True when every
// file of FichiersUtilisesBase opened.
bool OuvreBaseDonnees(int16_t base);

// A base whose opening stopped at a catalogue server away or refusing the login (OuvertureEnAttenteBTr):
// the server is asked again, at most every IntervalleSondeOuvertureMs and on a thread of the record
// manager's own, so that this call never holds the program; once it takes the login, the files not yet
// open are opened, without a box (the start has shown its own), and OuverturesDiffereesBTr counts it.
// True when this call opened them all. Called by a call on such a file and by the main timer.
bool OuvertureDiffereeBTr(int16_t base);
inline constexpr int64_t IntervalleSondeOuvertureMs = 5000;

// The advert headers file (6), which only the duration of an advert uses, opened for the stations of
// the base on its own after the others: a station without it gets one log line and goes on; the
// advert step is then left out for that station.
void OuvreFichierEntetesSpots(int16_t base);

// Marks those files of the base for opening, for each station of the range (start-up does this before
// the base's files are opened).
void MarqueFichiersAOuvrir(int16_t base, int32_t premiereStation, int32_t derniereStation);
