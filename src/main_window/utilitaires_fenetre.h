#pragma once
// Small procedures of the main window that other parts call: the pointer held on a cart's level fader
// while its knob is dragged, the hand pointer and tool-tips of a control array, the forced stand-by,
// the keyboard focus mark on a cart and the start box's start.
// The settings window's show/hide toggle is the main window's own (Frm_Main::SwapAffichageFrmSetup).

#include "foundation/aides_fenetres.h"
#include "wall/tuile_cartouche.h"

#include <QList>
#include <QString>
#include <cstdint>

class QWidget;

namespace FrmMain {

// Moves the pointer onto the cart's fader knob and holds it over the fader's track (2 pixels wider on
// each side) until LibereCurseur.
void GestionCurseur(int16_t NoCartouche);
void LibereCurseur();

// Gives the elements of a control array (every one when index is -1, else that one) the hand pointer
// when CustomMouse is set, and the tool-tip: the windows' form is the foundation's, which every window
// below the main window calls too; this one is for a control of the wall's tiles, by cart index.
using ::SettingsPointer;
void SettingsPointer(ControleTuile TuileCartouche::*ObjLabel, const QString& BulleAide, bool CustomMouse,
                     int16_t index);

// The program goes to the tray and every visible window is hidden.
void MiseEnVeilleForcee();

// The focus mark moves to the cart; on the marked cart it is removed.
void MettreFocusSurCartouche(int16_t NoCartouche);

// Shows the settings window when hidden, hides it when shown (the main window kept above the other
// windows meanwhile when the behaviour option asks for it).
void SwapAffichageFrmSetup();

// Starts the start box's selected cart as its grey play image would, then selects the next entry
// (after the last, the first).
void StartBox();

// The screen point (pixels) of a place in the main window's client area given in twips.
QPoint PointEcranFenetre(float gaucheTwips, float hautTwips);

} // namespace FrmMain
