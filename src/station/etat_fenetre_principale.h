#pragma once
// What the main window keeps for the whole run and the features below it read: the start-up and
// shutdown flags and the cart that holds the keyboard focus mark. The main window sets them.

#include <cstdint>

// The main window's load has ended: start-up handlers then act.
inline bool DemarrageTermine = false;

// Quitting was confirmed: the next main-timer tick closes the main window.
inline bool QuitterDemande = false;
// The quit was asked by a stop signal: the end runs with no one at the station to answer.
inline bool QuitterSansOperateur = false;

// The cart index holding the keyboard focus mark, -1 when none.
inline int16_t CartoucheFocus = -1;

// Back to the values of a program that has just started: used by tests.
void ReinitialiseEtatFenetrePrincipale();
