#include "gpio/modes_contacts.h"

#include "foundation/erreurs.h"
#include "settings/setup.h"

namespace Gpio {

namespace {

constexpr int kSelecteursParFamille = 12;

// The family whose option items, boxes and selectors a mode list index enables, -1 for none.
int FamilleActivee(int index) {
    switch (index) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

// The family whose option click the mode runs: the keyboard and mouse modes run the card's, so that
// its rows come back as its option says while its option items stay disabled.
int FamilleOption(int index) {
    return index == 1 || index == 2 ? 0 : FamilleActivee(index);
}

} // namespace

void ComboModeStart_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboModeStart_Click"));
    FrmSetup& s = Setup();
    const int index = s.ComboModeStart.ListIndex();
    const int famille = FamilleActivee(index);
    p.Etape(10, [&] {
        for (int i = 0; i < s.OptionModeContact.Nombre(); ++i) {
            s.OptionModeContact.DefinitActiveElement(i, i / 2 == famille);
            s.CheckPeriphContactImpulsion[static_cast<size_t>(i)].DefinitActive(i / 2 == famille);
        }
        for (int k = 0; k < static_cast<int>(s.ComboPeriphGPIO.size()); ++k)
            s.ComboPeriphGPIO[static_cast<size_t>(k)].DefinitActive(k / kSelecteursParFamille == famille);
    });
    const int option = FamilleOption(index);
    if (option >= 0) p.Etape(20, [&] { OptionModeContact_Click(2 * option); });
}

void OptionModeContact_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:OptionModeContact_Click"));
    if (index < 0 || index > 5) return;
    FrmSetup& s = Setup();
    const int f = index / 2;
    const bool continu = s.OptionModeContact.Choisi() == 2 * f;
    p.Etape(10, [&] {
        s.CheckPeriphContactImpulsion[static_cast<size_t>(2 * f)].DefinitActive(!continu);
        s.CheckPeriphContactImpulsion[static_cast<size_t>(2 * f + 1)].DefinitActive(!continu);
        for (int q = 0; q < 4; ++q)
            for (int r = 0; r < 3; ++r)
                s.ComboPeriphGPIO[static_cast<size_t>(kSelecteursParFamille * f + 3 * q + r)].DefinitActive(
                    (r == 0) == continu);
    });
}

} // namespace Gpio
