#pragma once
// The "Outils" menu's three lock commands: the options, the import of sounds and the bank in use. Each
// sets its lock when it is free (a password asked twice, its verifier stored) and lifts it when it is set
// (the password asked and checked, "*" stored). The flags and their texts are the foundation's
// (verrous.h); the stored value lives in the registry under CleVerrou.

#include <cstdint>

// index 0 options, 1 imports, 2 the bank; banque is the bank selected in the main window (-1 none:
// the bank item then does nothing).
void MnU09Lock_Click(int16_t index, int16_t banque);
