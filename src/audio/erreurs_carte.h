#pragma once
// Reports a refused card library call (read right after it): GestionErreurZEDOvuda.

#include <QString>
#include <cstdint>

// pipe: -1 when the call concerns no pipe. rapportComplet: false for the callers of "TOOLPipeGetClock",
// "TOOLStreamGetStatus", "TOOLPipeSetStretch" and "TOOLUnregister". versIncidents: the block's text
// lines also go to the incident list (frame of "+"; otherwise the alternating frame, log only).
void GestionErreurZEDOvuda(int16_t pipe, const QString& appelant, const QString& libelle,
                           bool rapportComplet = true, bool versIncidents = true);

// The fixed explanation of a known code, empty for others.
QString TexteCodeErreurCarte(int16_t code);
