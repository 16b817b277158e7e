#pragma once
// The program's own settings files: one family of INI files per instance in the settings folder
// "<program folder>\Settings\ZQ3_Rotalier\", told apart by a suffix ("" for the main file, "_Positions",
// "_Sons_Exterieurs", "_Conducteur", "_Dossiers", "_FluxWeb", "_Mail"), and the windows' positions kept
// in "_Positions", section "FrmPos", in twips.

#include <QString>
#include <cstdint>

class QWidget;

// The settings folder with its closing backslash; empty until first needed.
inline QString DossierDesSettings;

// Set once the move of the positions out of the main file has been tried in this run.
inline bool DeplacementPositionsTente = false;

// Sets the settings folder and creates every missing level of it.
void DossierSettings();

// "<settings folder>ZQ3_Rotalier[_<instance>]<suffixe>.Ini".
QString NomFichierSettings(const QString& suffixe = {});

// The same name in a station slot's configuration folder (slot 0 to 3) and sub-folder, which is
// created when missing.
QString NomFichierSettingsBis(int16_t poste, const QString& sousDossier, const QString& suffixe);

// Places a window where it was saved (its object name, after the prefix and "_" when one is given,
// names the keys), kept within reach on the screen. The first call of a run moves an old main file's
// [FrmPos] section into "_Positions".
void PositionFeuille(QWidget* fenetre, const QString& prefixe = {});

// Saves the window's left and top edges in twips; nothing for a window that waits for its first show to
// be placed (EnAttenteDePlace).
void PositionFeuilleSauvegarde(QWidget* fenetre, const QString& prefixe = {});
