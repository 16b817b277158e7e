#pragma once
// Program-wide facts that the main window sets during start-up and that every subsystem reads.

#include <QString>
#include <array>
#include <cstdint>

// Set at the start of shutdown: the error reporter and many handlers then return at once.
inline bool ApplicationEnFermeture = false;

// Instance number from the command line, 0 when none, else 1 to 10.
inline int NumeroInstance = 0;

// The program's folder as a path text, with its closing backslash.
inline QString DossierApplication = QStringLiteral("C:\\Quenbrel\\Velmora\\");

// The workstation's local folder, with its closing backslash; empty until the folders are set up.
inline QString DossierLocal;

// The program's date and time formats, set by the system initialisation.
inline QString FormatDate = QStringLiteral("dd/MM/yyyy");
inline QString FormatHeure = QStringLiteral("HH:MM:SS");

// Sound folders by station slot (0 to 3), sound kind (0 to 8) and drive (0 to 9); "" when none.
using TableDossiersSons = std::array<std::array<std::array<QString, 10>, 9>, 4>;
inline TableDossiersSons DossiersSonsStation;

// The configuration folder of each station slot 0 to 3, with its closing backslash; set at start-up.
inline std::array<QString, 4> DossiersConfigStation;

// True only while the program runs inside its development environment: never in a normal run.
inline bool EnvironnementDeveloppement = false;

// Per base slot 0 to 3: the configuration folder that holds the base's "QB_SYS.ini", and the folder
// of the base's database files; path texts with a closing backslash, empty until set up.
inline std::array<QString, 4> DossierConfigBase;
inline std::array<QString, 4> DossierData;

// Per base slot 0 to 3: the first and last station whose per-station database files the slot covers;
// set by the opening of the base's database at start-up.
inline std::array<int16_t, 4> PremiereStationBase{};
inline std::array<int16_t, 4> DerniereStationBase{};

// The tick count (GetTickCount64) of the operator's last mouse movement; until the first one, the
// program's start (0 before it). The lost catalogue server's rule reads the operator's absence from it.
inline int64_t TickDernierMouvementSouris = 0;

// The main window's base slot, and per slot the workstation's own station (1 to 10) whose copies of the
// per-station database files a lookup for display reads; set at start-up.
inline int16_t BaseCourante = 0;
inline std::array<int16_t, 4> NoStationBase{1, 1, 1, 1};
