#pragma once
// The hardware survey run once the card library is registered: fills the capability tables
// (carte_etat.h) and writes them to the log.

void PCXHardwareConfig();
