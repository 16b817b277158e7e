#pragma once
// The values the wall shares with the main window and the cue editor, which keep them up to date: the
// station slot, the bank list's state, the editor's labels and the carts of a drag. What the wall asks
// of the subsystems above it is in voisins_mur.h.

#include "audio/voisins_carte.h"
#include "wall/voisins_mur.h"

#include <QString>
#include <cstdint>

namespace Mur {

// ---- Main window -------------------------------------------------------------------------------
// The main window's station slot: its station number builds the bank keys (never changed after start).
inline int16_t StationCourante = 0;
// The bank shown: the list's index when the main window has bound it, else the last bank loaded.
int16_t IndexBanqueListe();
// True while the settings store refills the bank list: a bank change then does nothing.
inline bool MiseAJourListeBanques = false;
// True from the saving of a new bank to the end of its reload: the master/slave sender sends nothing.
inline bool ChargementBanqueEnCours = false;

// ---- Cue-point editor window ---------------------------------------------------------------------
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

// ---- Drag and drop -------------------------------------------------------------------------------
// The carts of an in-program drag, -1 when none: where it started and where it was dropped.
inline int16_t DragDropCartoucheSource = -1;
inline int16_t DragDropCartoucheCible = -1;

} // namespace Mur
