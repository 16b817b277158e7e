#pragma once
// The program's one key map: the fixed shortcuts, the carts' hot keys by start/stop mode, the two
// all-carts shortcuts, Space for the cue editor's pre-listen, and the relay to the other stations of
// the Ctrl and Alt keys nothing used. Every window hands its key-down events to GestionClavier (the
// main window through an application-wide filter that sees its keys before its controls, the others
// through the foundation's dispatcher hook); keys received from other stations are replayed only
// when their link accepted the sender.

#include <QString>
#include <QStringList>
#include <cstdint>

class QObject;

namespace FrmMain {

// KeyCode: Windows key code, a working copy (0 once a cart or an all-carts shortcut matched).
// Shift: 1 Shift, 2 Ctrl, 4 Alt. TouchesUtilisees: -1 when the key was used, else 0 (left as it was
// while the program closes). SendUDP -1: the key came from the network: it is never relayed back, and
// only the carts' hot keys and the two all-carts shortcuts act on it.
void GestionClavier(int16_t& KeyCode, int16_t Shift, int16_t& TouchesUtilisees, int16_t SendUDP);

// The main window's key events. A used key-down sets KeyCode to 0 so the key goes no further.
void Form_KeyDown(int16_t& KeyCode, int16_t Shift);
// Enter (13) only: the start box, the title search, or the start of the next cart. A cancelled
// character comes back as 0.
void Form_KeyPress(int16_t& KeyAscii);
void Form_KeyUp(int16_t KeyCode, int16_t Shift);

// The six characters relayed for a key: Ctrl, Alt, Shift as "1"/"0", then the key code on 3 digits.
QString ChaineClavier(bool ctrl, bool alt, bool shift, int16_t KeyCode);

// Replays the six characters of a received "<Info:Keyboard><Keys:...>" message, only when the link
// that received it accepted its sender: `expediteur` is "address:port", each peer "address" (any port)
// or "address:port". The held modifier flags are kept around the replay. False when refused (logged
// with the sender) or garbled.
bool RejoueClavierReseau(const QString& chaine, const QString& expediteur, const QStringList& pairsAcceptes);

// Installs the dispatcher: the foundation's hook for the other windows, and the filter through which
// the main window (`fenetre`) sees its keys before its controls. Null removes both.
void InstalleClavier(QObject* fenetre);
// True once the operator has put the focus on a control of the main window since its keys were installed.
bool FocusDonneParOperateur();

} // namespace FrmMain
