#pragma once
// The contact pages' rules: the start/stop mode list enables the contact controls of the device
// family it uses, and a family's contact option offers either its continuous row or its two pulse rows.
// The store's click then sets the start/stop mode that Machine::ModeStartStop reads.
//
// Families f: 0 the card, 1 Axia, 2 Wheatstone. Option items 2f "Contact continu" and 2f + 1
// "Impulsion"; Start/Stop boxes 2f and 2f + 1; selectors 12f + 3p + r, pipe p, row r (0 continuous,
// 1 start pulse, 2 stop pulse).

namespace Gpio {

// What the mode list's index enables (every other contact control disabled), then the option click of
// the family it names.
void ComboModeStart_Click();

// The family of the option item (0-1 card, 2-3 Axia, 4-5 Wheatstone): its continuous row when its
// "Contact continu" is the chosen option, else its Start/Stop boxes and pulse rows. Another index does
// nothing.
void OptionModeContact_Click(int index);

} // namespace Gpio
