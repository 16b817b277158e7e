#pragma once
// Where the outside audio converter is: the ffmpeg program, driven by its command line. Its path is a
// setting; when the setting is empty, the ffmpeg found on the PATH is used. The conversion itself is
// the conversion subsystem's (conversion/convertisseur_son.h).

#include <QString>
#include <cstdint>

// Kinds of converter, as the conversion code tells them apart.
namespace GenreConvertisseur {
constexpr int16_t LigneDeCommande = -1;
constexpr int16_t Automation = 0;
} // namespace GenreConvertisseur

// The converter program's path as set by the settings: a path text ("C:\Outils\ffmpeg") or an
// absolute native path ("/usr/local/bin/ffmpeg"); empty to look for "ffmpeg" on the PATH.
inline QString CheminConvertisseurReglage;

// Whether the converter's automation form is installed. Never on this system; tests raise it to
// reach that form, which is then found when the command-line program is not.
inline bool ConvertisseurAutomationPresent = false;

// What the operator is told when no converter is found.
QString MessageConvertisseurAbsent();

// Looks for the converter: true when found, with genre set to LigneDeCommande and chemin to its path
// text (or, failing that, to Automation and "automation" when that form is present). Not found: false,
// genre unchanged, chemin the path tried (empty when nothing was found on the
// PATH), and with afficheMessage a box titled with the main window's caption.
bool ConvertSonDetermineVersion(int16_t& genre, QString& chemin, bool afficheMessage);
