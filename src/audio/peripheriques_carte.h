#pragma once
// The card's device lists on the audio page (an output pipe's: one entry per stereo pair of the card;
// the record input's: the machine's inputs the card records from) and the controls that only a card
// back-end uses, enabled or disabled together.

#include <QStringList>
#include <array>
#include <cstdint>

// The position chosen in each output pipe's card device list (entries 0 to 4); shown and saved, the
// allocation takes the forced card instead. The record input's choice is PCXRecorder (settings): the
// input the card's record pipe records from.
inline std::array<int16_t, 5> PeripheriquePCXOut{};

// The card's stereo outputs (or inputs): the board name of each odd mono audio within the count.
// The record input's list shows the machine's inputs instead (EntreesMachineCarte).
QStringList EntreesPeripheriquesCarte(bool entrees);

void InitZEDOvudaOut(int16_t NoPipe);
void InitZEDOvudaIn();
void GestionCartesPCXOut(int16_t NoPipe, bool actif);
void GestionCartesPCXIn(bool actif);
