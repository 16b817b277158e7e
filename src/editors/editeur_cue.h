#pragma once
// The cue editor window's one instance: loaded on a cart's "Edit" label, unloaded by the label, its
// close box, the cart's start on air or the program's end; and its mailboxes, which the wall, the main
// timer and the audio back-ends write (Mur::FrmStart).

#include <QString>

class FrmStart;

// The loaded window, or null.
FrmStart* FenetreEditeur();
// Loads and shows the window (its load raises FrmStartOuvert); nothing when it is loaded.
void ChargeEditeur();
// Unloads the window (its unload lowers FrmStartOuvert, except while the program closes); the window
// goes once the event that asked for it is over.
void DechargeEditeur();
// A mailbox was written: the window takes the change.
void LabelEditeurModifie(const QString& label, const QString& texte);
// Writes the play-head mailbox, which moves the play head.
void EcritTeteLecture(const QString& texte);
// The pre-listen's first stop image is shown; Space's play and stop for the main window.
bool PreEcouteEditeurEnCours();
void PlaySongEditeur(int16_t index, int32_t debut);
void StopSongEditeur();
