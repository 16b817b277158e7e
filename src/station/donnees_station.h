#pragma once
// The station's data at start-up: the system facts the program's windows and texts rely on, the
// renamed settings file of older versions, and for the main window's station slot the station range,
// the database files opened and the sound folders of every song kind. The slot's station number is
// NoStationBase, its station range PremiereStationBase/DerniereStationBase and its sound folders
// DossiersSonsStation (foundation/etat_programme.h).

#include <QDateTime>
#include <array>
#include <cstdint>

// Height that a window's title bar and frame take, in twips: 550 with a desktop theme, 450 without.
inline int32_t MargeTitreFenetre = 450;
// When the lists were last reloaded (the list timer's hourly reload compares with it).
inline QDateTime DateRechargementListes;
// The last opening of the slot's database files succeeded.
inline bool BaseOuverte = false;

// The slot's station number has been fixed by its data's opening (slot 0's comes from the settings).
inline std::array<bool, 4> StationFixee{};

// Theme allowance, operating-system version, date and time formats, the lists' reload time and the
// settings folder.
void InitGeneralSysteme();
// "_Sons_Exterieur" settings file renamed "_Sons_Exterieurs" (only when the new one does not exist).
void InitGeneralUpdate();
// Station range, database files and sound folders of the slot. Nothing while the program is closing.
void InitGeneralDonnees(int16_t slot);

// Back to the values of a program that has just started: used by tests.
void ReinitialiseDonneesStation();
