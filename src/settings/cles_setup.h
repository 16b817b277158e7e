#pragma once
// Key names of the main settings file that the load and the save of the store both walk, in the
// order both use.

#include <QString>
#include <QStringList>
#include <array>

namespace cles_setup {

inline const QString GeneralOut = QStringLiteral("General_Out");
inline const QString Peripheriques = QStringLiteral("Peripheriques");

struct OptionComportement {
    const QString& section;
    const char* cle;
    const char* defaut;
};

// The behaviour list's items in order: item 4 alone lives with the devices.
inline const std::array<OptionComportement, 14> Comportement{{{GeneralOut, "ForcerArmer", "1"},
                                                              {GeneralOut, "StartLierCartoucheOnAir", "0"},
                                                              {GeneralOut, "LastOnAir", "1"},
                                                              {GeneralOut, "VisualiserNote", "0"},
                                                              {Peripheriques, "FaireTopage", "1"},
                                                              {GeneralOut, "FlashTitre", "0"},
                                                              {GeneralOut, "PlayAll", "0"},
                                                              {GeneralOut, "DirectXActivationDifferee", "0"},
                                                              {GeneralOut, "RotalierAuDessus", "0"},
                                                              {GeneralOut, "AfficherHeure", "1"},
                                                              {GeneralOut, "AfficherMenuFlottant", "0"},
                                                              {GeneralOut, "RechercheContient", "0"},
                                                              {GeneralOut, "NePasMettreEnSolo", "0"},
                                                              {GeneralOut, "LancerSuiteParEnter", "0"}}};

// The first three log options ("Tracer les GPIO Axia", the fourth, is not kept).
inline constexpr std::array<const char*, 3> OptionsLog{"DebugLog", "DebugLogEcr", "LogFile"};

// The folder boxes 0 to 4.
inline constexpr std::array<const char*, 5> Dossiers{"DossierSpecifiqueSons", "DossierSpecifiqueLog",
                                                     "DossierSpecifiqueHistoDiffusion",
                                                     "DossierSpecifiqueLogPub", "DossierSpecifiqueLocal"};

// The version-update boxes 0 to 2 in "MAJ_Version".
inline constexpr std::array<const char*, 3> MAJVersion{"Rubrique", "Information", "Musique"};

// "CheckPeriphContactImpulsion" + the suffix of pulse box 0 to 5.
inline constexpr std::array<const char*, 6> Impulsions{
    "Start", "Stop", "StartAxia", "StopAxia", "StartWheatstone", "StopWheatstone"};

// The Windows boxes 1 to 4 (box 0 is "Reboot").
inline constexpr std::array<const char*, 4> Windows{"MAJTimingInternet", "MasquerIcone", "MasquerBarreTache",
                                                    "ModeVeille"};

// The internet time server: address, name (for the log), port.
inline constexpr std::array<const char*, 3> ServeurHeure{"MAJTimingInternetAdresse", "MAJTimingInternetNom",
                                                         "MAJTimingInternetPort"};

// The sound card's clock sources and digital input sources, as their lists show them: the stored
// setting is the position (the card set-up fills the lists again with these same texts).
inline const QStringList HorlogesCarte{
    "Digital",  "Digital Synchro", "Word Clock", "Cobranet Clock", "No Clock",     "8000 Hz",  "11025 Hz",
    "16000 Hz", "22050 Hz",        "24000 Hz",   "32000 Hz",       "44100 Hz",     "48000 Hz", "64000 Hz",
    "88200 Hz", "96000 Hz",        "176400 Hz",  "192000 Hz",      "Audio over IP"};
inline const QStringList SourcesNumeriques{
    QString::fromUtf8("Data: entrée analogique"), QString::fromUtf8("Data/Clock: même entrée"),
    QString::fromUtf8("Data/Clock: 2 entrées différentes"),
    QString::fromUtf8("Data/Clock: connecteur de synchro"), QString::fromUtf8("Data: Audio over IP")};

// A key in the two-digit form appended to a section name: "LevelOut_" + "03".
inline QString Section2(const char* nom, int index) {
    return QLatin1String(nom) + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

} // namespace cles_setup
