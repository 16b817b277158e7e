#pragma once
// Switching the wall to another bank, and emptying the bank shown. A bank's contents are the station's
// records of file 29, one per wall position; switching empties the wall and loads every position of
// the new bank with its options, level and outside sound.

#include <cstdint>

// A cart of the wall plays or is paused on its stream: the bank cannot change.
bool CartoucheEnJeu();
// The bank list's click: the new bank is the list's index, read once for the whole change.
void ComboBanque_Click();
// Empties the bank shown, after the operator's confirmation; carts on air stay.
void ViderBanque();
// The bank shown completed from its records: each position the wall holds no cart on is loaded as the
// bank's switch loads it, and the carts there stay as they are (a catalogue that answers only after
// the start: what the operator or a remote station loaded meanwhile is kept). Nothing while the bank
// changes.
void CompleteBanque();

void ReinitialiseBanquesMur();
