#pragma once
// The link boxes that the on-air outputs set: the Axia node's output pins and the Wheatstone desk's
// SLIO lines.

#include <QString>
#include <QStringList>

namespace Gpio {

// An Axia output pin's box changed: with the link's "Actif" box ticked, the port's output command
// ("GPI 3 lhhhh": port, then each of its five pins, "l" ticked, "h" not) is written into the link's
// send mailbox, which sends it.
void CheckGPIOAxiaOut_Click(int index);
QString CommandeSortieAxia(int port);

// A SLIO line's box changed, whoever changed it: ticked reports the line closed, unticked opened.
void CheckGPIOInOutWheatstone_Click(int index);

} // namespace Gpio
