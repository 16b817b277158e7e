#pragma once
// The site configuration file: how many bases the site has, where each base's configuration folder
// lies, and which base is in use. It is "Settings\ZQ3_Config.ini" in the program's folder; an older
// layout (a "Win.ini" of the Windows folder with a [Quenbrel] section, and each base's "Qb_sys.ini")
// is turned into it once, when the file is missing.
//
// Every caller first asks DetermineDossierConfig for the file's path, then passes it to the others.

#include <QString>
#include <cstdint>

// The path of the site configuration file; migrates the older layout and gives the desktop-style
// advice on the way.
QString DetermineDossierConfig();

// The configuration folder of the base in use (base numbers from 1), with its closing backslash:
// [Site] Dossier_Config_Global, else the base's own entry, else the program's "Config\".
QString DetermineDossierConfig_Fichier(const QString& fichierSite, int16_t base);

// The configuration folder of one base, with its closing backslash: its own entry, else (present but
// blank) [Site] Dossier_Config_Global; "C:\Quenbrel\Velmora\Config\" when it has none.
QString DetermineDossierConfig_Bases_Dossier(const QString& fichierSite, int16_t base);

// The number of bases: the leading number of [Site] NbBase, 1 when absent.
int16_t DetermineDossierConfig_Bases_Nombre(const QString& fichierSite);

// "Base_" and the number in two digits ("Base_01"), the section of a base.
QString SectionBase(int32_t numero);
