#pragma once
// What the wall's buttons, banks and faders call of the main window, the cue editor, the state
// machine and the network. The main window binds these at start-up (it builds on the wall, so the wall
// cannot call it directly); until then each does nothing, and tests put recording doubles in.

#include <QString>
#include <cstdint>
#include <functional>

// ---- Main window -------------------------------------------------------------------------------
// The main window's station slot: its station number builds the bank keys (never changed after start).
inline int16_t StationCourante = 0;
// The cart that holds the keyboard focus mark, -1 when none.
inline std::function<int16_t()> CartoucheFocusCourante;
// Moves the keyboard focus mark: off the cart that holds it, onto the given cart unless it held it.
inline std::function<void(int indexCartouche)> MettreFocusSurCartouche;
// The keyboard focus goes back to the song list.
inline std::function<void()> SetFocusOnList;
// The bank list's index (0 to 89) and its setting by code, which runs the bank change again.
inline std::function<int16_t()> IndexListeBanques;
inline std::function<void(int16_t index)> DefinitIndexListeBanques;
// True while the settings store refills the bank list: a bank change then does nothing.
inline bool MiseAJourListeBanques = false;
// True from the saving of a new bank to the end of its reload: the master/slave sender sends nothing.
inline bool ChargementBanqueEnCours = false;

// ---- Cue-point editor window ---------------------------------------------------------------------
// True while the editor window is loaded.
inline bool FrmStartAffiche = false;
// Loads and shows the editor (its load raises FrmStartAffiche), and unloads it (its unload empties
// every cart's "Fade" column, turns every Edit label off and lowers FrmStartAffiche).
inline std::function<void()> ChargeFrmStart;
inline std::function<void()> DechargeFrmStart;
// The editor's labels the wall writes, in the order the wall writes them; the song code's change
// makes the editor load the song.
struct LabelsFrmStart {
    QString Caption;
    QString LabelNoPipe;
    QString LabelNocartouche;
    QString LabelCodeMorceau;
    QString LabelTeteLecture;
};
inline LabelsFrmStart FrmStart;
// Told after each label write: the label's name ("LabelNoPipe" ...) and its new text.
inline std::function<void(const QString& label, const QString& texte)> LabelFrmStartModifie;

// ---- Cart state machine --------------------------------------------------------------------------
// Disarms an armed cart (state 1, its stream closed), whatever the start/stop mode.
inline std::function<void(int indexCartouche)> DesarmeCartouche;
// Takes a cart off the air: pipe and stream -1 read them from the cart table; no fade when 0.
inline std::function<void(int indexCartouche, int pipe, int stream, int32_t fondu, bool fonduSeul,
                          const QString& appelant)>
    CartoucheONAIR_Off;
// Loop switched on or off by the operator (refused on an armed cart), with the bank store.
inline std::function<void(int indexCartouche)> GestionLoop;
// The click on the lit play image of an armed cart (used after a level drag).
inline std::function<void(int indexCartouche)> ClickBtnPlayJaune;

// ---- Network -------------------------------------------------------------------------------------
// One datagram to a notification target (planning programs).
inline std::function<void(const QString& hote, const QString& port, const QString& donnees)>
    SendDataUDPPlanning;
