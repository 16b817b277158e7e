#pragma once
// The keyboard as every window of the program hands it on: the main window's dispatcher, the held
// modifier keys, and the Windows key codes and shift bits that the dispatcher and the shortcut
// settings speak.

#include <Qt>
#include <functional>

class QKeyEvent;

// The main window's keyboard dispatcher, installed when the main window loads: every window hands it
// its key-down events; true when it used the key. Keys are Windows key codes, shift bits 1 Shift,
// 2 Ctrl, 4 Alt.
using FonctionGestionClavier = std::function<bool(int touche, int shift, bool envoiReseau)>;
inline FonctionGestionClavier GestionClavier;
// Held modifier keys as the last key-up saw them.
inline bool ToucheCtrl = false;
inline bool ToucheAlt = false;
inline bool ToucheShift = false;

// Windows key code and shift bits of a Qt key event.
int CodeToucheWindows(const QKeyEvent& evenement);
int EtatShiftWindows(Qt::KeyboardModifiers modificateurs);
