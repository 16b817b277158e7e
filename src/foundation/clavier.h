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

// A held key. Under X11 the keyboard repeats a held key as pairs of a release and a press that carry
// the same server time; Qt marks the press as repeated only when it finds both halves in its queue at
// once, which a busy machine often does not. A press is the key's first only when the key's last
// release, if any, was not followed within kEcartRepetition ms of event time by this press (an event
// without a time, 0, is never paired). Everything a release acts on (the held modifiers) it does at
// once: its being the first half of a pair is only known, and only matters, at the next press.
inline constexpr quint64 kEcartRepetition = 3;
// Whether a key-down is one the keyboard repeats while the key is held. It may be asked for one event
// as often as needed (by every window it travels through): the first answer stands for that event.
bool AppuiRepete(const QKeyEvent& appui);
// A key-up, as every window sees it.
void NoteRelache(const QKeyEvent& relache);
// The answer for the last key-down of that Windows key code, for a caller handed the code only.
bool DernierAppuiRepete(int codeWindows);
// Forgets every key held (a new main window).
void OublieTouchesTenues();

// Windows key code and shift bits of a Qt key event.
int CodeToucheWindows(const QKeyEvent& evenement);
int EtatShiftWindows(Qt::KeyboardModifiers modificateurs);
