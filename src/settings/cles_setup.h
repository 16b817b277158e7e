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

// The sound card's clock sources and digital input sources, in the order of the card's lists.
inline const QStringList HorlogesCarte{"CLOCK_DIGITAL",
                                       "CLOCK_DIGITAL_SYNCHRO",
                                       "CLOCK_WORD_CLOCK",
                                       "CLOCK_COBRANET_CLOCK",
                                       "CLOCK_NO",
                                       "8000",
                                       "11025",
                                       "16000",
                                       "22050",
                                       "24000",
                                       "32000",
                                       "44100",
                                       "48000",
                                       "64000",
                                       "88200",
                                       "96000",
                                       "176400",
                                       "192000",
                                       "CLOCK_IP_CLOCK"};
inline const QStringList SourcesNumeriques{"DATA_FROM_ANALOG", "DATA_FROM_DIGITAL_SYNCHRO",
                                           "DATA_FROM_DIGITAL_DATA", "DATA_FROM_SYNC_CONNECTOR",
                                           "DATA_FROM_AUDIO_OVER_IP"};

// A key in the two-digit form appended to a section name: "LevelOut_" + "03".
inline QString Section2(const char* nom, int index) {
    return QLatin1String(nom) + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

} // namespace cles_setup
