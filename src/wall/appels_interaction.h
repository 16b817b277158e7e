#pragma once
// What the wall's buttons, banks and faders call of the main window, the cue editor, the state
// machine and the network. The main window binds these at start-up (it builds on the wall, so the wall
// cannot call it directly); until then each does nothing, and tests put recording doubles in. They
// live in their own namespace: the main window's procedures of the same names are what gets bound.

#include "audio/voisins_carte.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace Mur {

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
// The bank shown: the list's index when the main window has bound it, else the last bank loaded.
int16_t IndexBanqueListe();
// True while the settings store refills the bank list: a bank change then does nothing.
inline bool MiseAJourListeBanques = false;
// True from the saving of a new bank to the end of its reload: the master/slave sender sends nothing.
inline bool ChargementBanqueEnCours = false;

// ---- Cue-point editor window ---------------------------------------------------------------------
// The editor window is loaded while FrmStartOuvert (audio/voisins_carte.h) is raised.
// Loads and shows the editor (its load raises FrmStartOuvert), and unloads it (its unload empties
// every cart's "Fade" column, turns every Edit label off and lowers FrmStartOuvert).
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

// ---- Wall display --------------------------------------------------------------------------------
// A cart's level fader shown or hidden by its state (cart index, state 0 to 4).
inline std::function<void(int indexCartouche, int16_t etat)> NiveauxCartoucheAAfficher;

// ---- Drag and drop -------------------------------------------------------------------------------
// The carts of an in-program drag, -1 when none: where it started and where it was dropped.
inline int16_t DragDropCartoucheSource = -1;
inline int16_t DragDropCartoucheCible = -1;

// ---- Audio back-ends ------------------------------------------------------------------------------
// A player stream's volume (the cart's level plus the pipe's analog output level): 0 on success, the
// back-end reporting its own failure.
inline std::function<int32_t(int pipe, int stream, float niveau)> VolumeFluxLecteur;
// A card stream's digital level: true on success, the back-end reporting its own failure.
inline std::function<bool(int pipe, int stream, float niveau)> NiveauNumeriqueFluxCarte;
// True when the card of the pipe's first output takes no digital level.
inline std::function<bool(int pipe)> CarteSansNiveauNumerique;
// Confines the mouse cursor to the cart's level track (and releases it).
inline std::function<void(int indexCartouche)> GestionCurseur;
inline std::function<void()> LibereCurseur;

// ---- Recorder ------------------------------------------------------------------------------------
// The new recording's path (also written into the panel's file label); false when the operator
// refuses to overwrite an existing file.
inline std::function<bool(int16_t recorder, QString& fichier)> DetermineNomDuFichierAEnregistrer;
// The card record pipe: format, arming into a file, pipe start, stream start and stop; true on success,
// each reporting its own failure.
inline std::function<bool(int16_t recorder, int16_t flux)> ZEDOvudaInSetRecordFormat;
inline std::function<bool(int16_t recorder, int16_t flux, const QString& fichier)> ZEDOvudaInRecordFile;
inline std::function<bool(int16_t recorder)> ZEDOvudaInPipeStart;
inline std::function<bool(int16_t recorder, int16_t flux)> ZEDOvudaInStreamStart;
inline std::function<bool(int16_t recorder)> ZEDOvudaInStopPipe;
// The recorder's two meter bars, in dB (-110 empties them).
inline std::function<void(int16_t recorder, int16_t genre, float gauche, float droite)> AfficherVuMetre;
// Converts a sound file into MPEG Layer II through the outside converter; true on success. With
// attendre, the conversion has finished when it returns. The main window binds the conversion
// subsystem's ConvertSon at its load.
inline std::function<bool(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                          bool actionPlanning)>
    ConvertSon;

// ---- Network -------------------------------------------------------------------------------------
// One datagram to a notification target (planning programs).
inline std::function<void(const QString& hote, const QString& port, const QString& donnees)>
    SendDataUDPPlanning;

} // namespace Mur
