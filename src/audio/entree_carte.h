#pragma once
// The machine's input the card's record pipe records from: the device list the record input shows
// while it is on the card, and the choice handed to the card. The choice is kept as its position in
// that list, under "ZEDOvuda_Recorder_00" "Device".

#include <QStringList>

namespace audioengine {
class Engine;
}

// The machine's inputs, the null input last (alone on a machine without inputs); empty without card
// tools on the engine.
QStringList EntreesMachineCarte();
// Hands the input at that position of the list (brought into it) to the card; the next start of the
// record pipe records from it.
void DonneEntreeCarte(int position);
// The input the settings file chooses among the engine's inputs (at start, before the settings load).
QString EntreeCarteReglee(audioengine::Engine& engine);
