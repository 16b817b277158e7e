#pragma once
// Small procedures of the main window that other parts call: the pointer held on a cart's level fader
// while its knob is dragged, the hand pointer and tool-tips of a control array, the forced stand-by,
// the keyboard focus mark on a cart and the start box's start.
// The settings window's show/hide toggle is the main window's own (Frm_Main::SwapAffichageFrmSetup).

#include "foundation/aides_fenetres.h"
#include "wall/tuile_cartouche.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

// One control of one tile, an element of the tiles' control array: SettingsPointer gives it the custom
// pointer (MousePointer 99) and the tool-tip, and the tile is drawn again.
struct ControleDeTuile {
    int index;
    ControleTuile TuileCartouche::*controle;
};
void PoseBulle(const ControleDeTuile& element, const QString& BulleAide, bool CustomMouse);
// The control array of that control of the 32 tiles.
std::array<ControleDeTuile, NbTuiles> ControlesTuiles(ControleTuile TuileCartouche::*controle);

namespace FrmMain {

// Moves the pointer onto the cart's fader knob and holds it over the fader's track (2 pixels wider on
// each side) until LibereCurseur.
void GestionCurseur(int16_t NoCartouche);
void LibereCurseur();

// The foundation's SettingsPointer serves the wall's tiles too: ControlesTuiles is the control array of one
// control of every tile, by cart index.
using ::SettingsPointer;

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
