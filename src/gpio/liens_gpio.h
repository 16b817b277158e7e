#pragma once
// What the settings store asks of the GPIO links (settings/voisins_setup.h), answered by this
// subsystem: the contact pages' rules, the contact state's reset, the digital I/O card and the links'
// boxes, and the Axia, Wheatstone and RAMI connections.

#include "settings/voisins_setup.h"

namespace Gpio {

class CarteES;
class ConsoleRAMI;
class LienAxia;
class LienWheatstone;

class GPIOPourSetup : public LiensGPIO {
public:
    GPIOPourSetup(CarteES& carte, LienAxia& axia, LienWheatstone& wheatstone, ConsoleRAMI& rami)
        : carte_(carte), axia_(axia), wheatstone_(wheatstone), rami_(rami) {}
    void CommandGPIOAxia_Click(int index) override;
    void CommandGPIOWheatstone_Click(int index) override;
    void CommandRAMICartII_Click(int index) override;
    void CheckGPIOAxia_Click() override;
    void CheckGPIOWheatstone_Click() override;
    void CheckRAMICART_Click() override;
    void CheckGPIOAxiaIn_Click(int index) override;
    void TexteGPIOAxia_Change(int index) override;
    void CmdRAMICol_Click(int colonne, int index) override;
    void FermeConsoleRAMI() override;
    void CheckP8R8Presente_Click() override;
    void ComboModeStart_Click() override;
    void OptionModeContact_Click(int index) override;
    void LibereContactsPipes() override;
    void OuvreCarteES() override;
    void ArreteScrutationCarteES() override;
    void FermePiloteUniDAQ() override;
    void FermePiloteP16R16() override;
    void cbCardType_Click() override;
    void ComboP8R8Port_Click(int index) override;
    void CheckP8R8Active_Click() override;
    void ChckBoxP8R8In_Click(int index) override;
    void ChckBoxP8R8Out_Click(int index) override;
    void CheckGPIOAxiaOut_Click(int index) override;
    void CheckGPIOInOutWheatstone_Click(int index) override;

private:
    CarteES& carte_;
    LienAxia& axia_;
    LienWheatstone& wheatstone_;
    ConsoleRAMI& rami_;
};

} // namespace Gpio
