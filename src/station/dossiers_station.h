#pragma once
// The station's folders for each station slot 0 to 3, worked out at start-up from the slot's
// "QB_SYS.ini" and the specific-folder boxes of the settings: the local sound folder with its
// recordings and downloads, the database, log, advert-log and notes folders. The slot's configuration
// folder is DossiersConfigStation and its database folder DossierData (foundation/etat_programme.h);
// the program-wide local and log folders are DossierLocal and DossierLog.

#include <QString>
#include <array>
#include <cstdint>

// Local copies of sound files: "<sound root>Serveur_Sons\Rotalier\NN[_Instance_n]\".
inline std::array<QString, 4> DossiersSonLocal;
inline std::array<QString, 4> DossiersRecord;
inline std::array<QString, 4> DossiersDownload;
inline std::array<QString, 4> DossiersLogPub;
inline std::array<QString, 4> DossiersBlocNotes;

// Fills the slot's folders, creates the missing ones and moves the files of the older local layout
// ("Sons_Rotalier_NN\") into the new one. The program-wide local and log folders are taken from slot 0
// only. Nothing while the program is closing.
void InitGeneralDossiers(int16_t slot);

// A folder text as read from a setting or a system file, with its closing "\": refused (empty) when it
// holds a ".." level, a wildcard or a control character, so that no configured text can lead a
// creation or a move outside the folder it names. The refusal is logged with the key's name.
QString DossierConfigure(const QString& texte, const QString& nomCle);

// The free space logged for a local sound folder: "1024 KBytes", "1024 Mo", "1 Go".
QString TexteEspaceLibre(double kilooctets);

// Back to the values of a program that has just started: used by tests.
void ReinitialiseDossiersStation();
