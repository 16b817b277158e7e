#pragma once
// The option labels of each cart tile ("Edit", "Eject", "Auto", "Intro", "Loop", "Hook", "Solo",
// "Link"): a click switches the option through the dispatcher and stores the cart in the shown bank.
// Hook and Loop are refused on an armed cart.

#include <cstdint>

void LabelEjectCartouche_Click(int16_t index);
void LabelAutoArmerCartouche_Click(int16_t index);
void LabelIntroCartouche_Click(int16_t index);
void LabelSoloCartouche_Click(int16_t index);
void LabelLinkCartouche_Click(int16_t index);
void LabelHookCartouche_Click(int16_t index);
void LabelLoopCartouche_Click(int16_t index);
// Opens the cue editor on the cart, moves it there from another cart, or closes it on this cart.
void LabelStartCartouche_Click(int16_t index);

// Start-up colours of every tile's id and option labels; Solo on for every cart.
void InitCartouches();

// Stores the cart in the shown bank with its code as the mailbox holds it; garderSolo keeps column 29
// as it is, otherwise Solo goes back to the station's default.
void SauveCartoucheBanque(int16_t index, bool garderSolo);
