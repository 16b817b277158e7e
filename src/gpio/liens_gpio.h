#pragma once
// What the settings store asks of the GPIO links (settings/voisins_setup.h), answered by this
// subsystem: the contact pages' rules, the contact state's reset, the digital I/O card and the links'
// boxes. The Axia, Wheatstone and RAMI connections are not built here: their buttons keep the
// interface's defaults.

#include "settings/voisins_setup.h"

namespace Gpio {

class CarteES;

class LiensGPIOCartes : public LiensGPIO {
public:
    explicit LiensGPIOCartes(CarteES& carte) : carte_(carte) {}
    void CheckP8R8Presente_Click() override;
    void ComboModeStart_Click() override;
    void OptionModeContact_Click(int index) override;
    void LibereContactsPipes() override;
    void OuvreCarteES() override;
    void ArreteScrutationCarteES() override;
    void FermePiloteUniDAQ() override;
    void cbCardType_Click() override;
    void ComboP8R8Port_Click(int index) override;
    void CheckP8R8Active_Click() override;
    void ChckBoxP8R8In_Click(int index) override;
    void ChckBoxP8R8Out_Click(int index) override;
    void CheckGPIOAxiaOut_Click(int index) override;
    void CheckGPIOInOutWheatstone_Click(int index) override;

private:
    CarteES& carte_;
};

} // namespace Gpio
