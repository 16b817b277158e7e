/*
 * Turns changes of the link boxes into messages: an Axia box rewrites its port's whole output
 * command, a Wheatstone box is reported as a contact. Both handlers ignore an index outside their
 * table.
 */
#include "gpio/boites_liens.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "gpio/contacts.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

namespace Gpio {

namespace {
constexpr int kBrochesParPortBoites = 5;
} // namespace

// Ports count from 1 and boxes from 0: port 3 starts at (3 - 1) * 5 = 10 and reads boxes 10 to 14.
QString CommandeSortieAxia(int port) {
    const FrmSetup& s = Setup();
    QString commande = QStringLiteral("GPI ") + QString::number(port) + u' ';
    const int premiere = (port - 1) * kBrochesParPortBoites;
    for (int b = premiere; b < premiere + kBrochesParPortBoites; ++b)
        commande += s.CheckGPIOAxiaOut.at(static_cast<size_t>(b)).Cochee() ? u'l' : u'h';
    return commande;
}

void CheckGPIOAxiaOut_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CheckGPIOAxiaOut_Click"));
    FrmSetup& s = Setup();
    if (!s.CheckGPIOAxia[0].Cochee() || index < 0 || index >= static_cast<int>(s.CheckGPIOAxiaOut.size()))
        return;
    if (TraceGPIOAxia)
        TraceLog(-1, -1, -1,
                 QStringLiteral("GPIO Axia: Check CheckGPIOAxiaOut: Index: %1 Value: %2")
                     .arg(index)
                     .arg(s.CheckGPIOAxiaOut[static_cast<size_t>(index)].Valeur()),
                 false, true);
    // Box 12 belongs to port 12 / 5 + 1 = 3. The command restates all five pins, so the four
    // unchanged ones keep their state.
    p.Etape(10,
            [&] { s.TexteGPIOAxia[3].DefinitTexte(CommandeSortieAxia(index / kBrochesParPortBoites + 1)); });
}

void CheckGPIOInOutWheatstone_Click(int index) {
    const FrmSetup& s = Setup();
    if (index < 0 || index >= static_cast<int>(s.CheckGPIOInOutWheatstone.size())) return;
    // The contact code is inverted from the box: 0 is closed, 1 opened.
    ContactRecuWheatstone(s.CheckGPIOInOutWheatstone[static_cast<size_t>(index)].Cochee() ? 0 : 1,
                          static_cast<int16_t>(index));
}

} // namespace Gpio
