#pragma once
// The site's bases as the start-up loads them: the table of the bases' configuration folders, the path
// of a base's system file ("ZQ3_Systeme.ini" in its folder), and the loading of the site, which lets
// the operator choose a base when there are several, reads the chosen base's system file, creates every
// folder it names, and makes sure the base's database can be found.

#include <QString>
#include <array>
#include <cstdint>

constexpr int NbBasesMax = 20;
constexpr int NbStationsMax = 10;
constexpr int NbSlotsSons = 10;
// Sound kinds of a base's sound folders, in the order of IndexTypeSon: music, JIN, LIN, RUB, INF, PRE,
// PUB, TMP.
constexpr int NbGenresSons = 8;

struct InfoStation {
    QString Lib;
    bool Actif = false;
};

struct CelluleDossierSon {
    bool UNC = false; // a network folder
    QString Dossier;
};

struct InfoBase {
    QString Lib;
    bool Actif = false;
    int16_t NbStation = 0;
    // Folders, each with its closing backslash.
    QString RepLog, RepLogHisto, RepLogPub, RepLocal, RepPartage, RepData, RepBackup;
    // By slot (0 for slot 01) and kind.
    std::array<std::array<CelluleDossierSon, NbGenresSons>, NbSlotsSons> DossiersSons{};
    std::array<InfoStation, NbStationsMax> Stations{};
};

// The configuration folder of each base by position (base number - 1), with its closing backslash;
// after a base choice, entry 0 holds the folder of the base in use.
inline std::array<QString, NbBasesMax> TableDossiersConfig;
// The site configuration file, as DetermineDossierConfig named it.
inline QString FichierConfigSite;
// The bases in force: [Site] NbBase at start-up, 1 after a base choice.
inline int16_t NombreBases = 0;
// The base choice window's answer: the chosen base's position, -1 when abandoned.
inline int16_t ChoixBase = 0;
// The site's local settings folder, with its closing backslash.
inline QString DossierSettingsLocal;
inline std::array<InfoBase, NbBasesMax> InfosBases;

// The database file whose presence shows that a data folder holds the base's database.
inline const QString FichierBaseDonnees = QStringLiteral("FRAD000.bt6");

// The path of the system file of the base at that position (its folder is found and made when needed).
QString DetermineFichierSysteme(int16_t position);

// Fills the position's entry of TableDossiersConfig from the site configuration file.
void InitGeneralPath(int16_t position);

// The base of the session: the number of bases in force and, on a site of several, the operator's
// choice, recorded in the site file before anything reads the base's files (its settings, folders and
// database follow the site file). False when the operator abandoned: the program has then been asked
// to end at once.
bool ChoixBaseAuDemarrage();
// Set once the base of the session is chosen (or the site has one base).
inline bool BaseDeLaSessionChoisie = false;

// Loads the site, once during the start-up, choosing its base first when ChoixBaseAuDemarrage has not.
// False when the operator stopped the start-up (abandoned base choice, Cancel at the database
// question): the program has then been asked to end at once.
bool InitGeneralSite();
