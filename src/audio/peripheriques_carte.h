#pragma once
// The card's device lists on the audio page (one entry per stereo pair of the card) and the controls
// that only a card back-end uses, enabled or disabled together.

#include <QStringList>
#include <array>
#include <cstdint>

// The position chosen in each output pipe's card device list (entries 0 to 4); shown and saved, the
// allocation takes the forced card instead. The record input's choice is PCXRecorder (settings).
inline std::array<int16_t, 5> PeripheriquePCXOut{};

// The card's stereo outputs (or inputs): the board name of each odd mono audio within the count.
QStringList EntreesPeripheriquesCarte(bool entrees);

void InitZEDOvudaOut(int16_t NoPipe);
void InitZEDOvudaIn();
void GestionCartesPCXOut(int16_t NoPipe, bool actif);
void GestionCartesPCXIn(bool actif);
