#pragma once
// Flags and dates that the running order and the conversion raise for the main timer's chores.

#include "conversion/convertisseur_son.h"

#include <QDateTime>

// The running order has a line ahead: refresh it when its time comes.
inline bool ConducteurRafraichir = false;
inline QDateTime ConducteurProchaineLigne;
// An outside conversion ended: ConversionTerminee, raised by the conversion's 500 ms watch.
