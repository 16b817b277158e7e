#pragma once
// The machine's input the card's record pipe records from: the device list the record input shows
// while it is on the card, and the choice handed to the card. The choice is kept as its position in
// that list, under "ZEDOvuda_Recorder_00" "Device", and its name beside it ("DeviceName").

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
inline const QString SectionEntreeCarte = QStringLiteral("ZEDOvuda_Recorder_00");
// The input the settings file chooses among the engine's inputs (at start, before the settings load):
// the name saved beside the position ("DeviceName"), else the input at that position.
QString EntreeCarteReglee(audioengine::Engine& engine);
// The position in `entrees` of the input whose name `section` saves beside its `position`, with a line
// when it moved; a saved name the list lacks gives the null input (the list's last), with a line in
// the log and the incidents naming both; without a saved name, `position` as it is.
int PositionEntreeNommee(const QString& section, const QStringList& entrees, int position);
