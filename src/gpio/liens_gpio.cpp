#include "gpio/liens_gpio.h"

#include "gpio/boites_liens.h"
#include "gpio/carte_es.h"
#include "gpio/console_rami.h"
#include "gpio/contacts.h"
#include "gpio/lien_axia.h"
#include "gpio/lien_wheatstone.h"
#include "gpio/modes_contacts.h"

namespace Gpio {

void LiensGPIOCartes::CommandGPIOAxia_Click(int index) {
    axia_.CommandGPIOAxia_Click(index);
}

void LiensGPIOCartes::CommandGPIOWheatstone_Click(int index) {
    wheatstone_.CommandGPIOWheatstone_Click(index);
}

void LiensGPIOCartes::CommandRAMICartII_Click(int index) {
    rami_.CommandRAMICartII_Click(index);
}

void LiensGPIOCartes::CheckGPIOAxia_Click() {
    axia_.CheckGPIOAxia_Click();
}

void LiensGPIOCartes::CheckGPIOWheatstone_Click() {
    wheatstone_.CheckGPIOWheatstone_Click();
}

void LiensGPIOCartes::CheckRAMICART_Click() {
    rami_.CheckRAMICART_Click();
}

void LiensGPIOCartes::CheckGPIOAxiaIn_Click(int index) {
    axia_.CheckGPIOAxiaIn_Click(index);
}

void LiensGPIOCartes::TexteGPIOAxia_Change(int index) {
    axia_.TexteGPIOAxia_Change(index);
}

void LiensGPIOCartes::CmdRAMICol_Click(int colonne, int index) {
    rami_.CmdRAMICol_Click(colonne, index);
}

void LiensGPIOCartes::FermeConsoleRAMI() {
    rami_.FermeConsoleRAMI();
}

void LiensGPIOCartes::CheckP8R8Presente_Click() {
    carte_.CheckP8R8Presente_Click();
}

void LiensGPIOCartes::ComboModeStart_Click() {
    Gpio::ComboModeStart_Click();
}

void LiensGPIOCartes::OptionModeContact_Click(int index) {
    Gpio::OptionModeContact_Click(index);
}

void LiensGPIOCartes::LibereContactsPipes() {
    Gpio::LibereContactsPipes();
}

void LiensGPIOCartes::OuvreCarteES() {
    carte_.InitP8R8();
}

void LiensGPIOCartes::ArreteScrutationCarteES() {
    carte_.ArreteScrutation();
}

void LiensGPIOCartes::FermePiloteUniDAQ() {
    carte_.FermePiloteUniDAQ();
}

void LiensGPIOCartes::cbCardType_Click() {
    carte_.cbCardType_Click();
}

void LiensGPIOCartes::ComboP8R8Port_Click(int index) {
    carte_.ComboP8R8Port_Click(index);
}

void LiensGPIOCartes::CheckP8R8Active_Click() {
    carte_.CheckP8R8Active_Click();
}

void LiensGPIOCartes::ChckBoxP8R8In_Click(int index) {
    carte_.ChckBoxP8R8In_Click(index);
}

void LiensGPIOCartes::ChckBoxP8R8Out_Click(int index) {
    carte_.ChckBoxP8R8Out_Click(index);
}

void LiensGPIOCartes::CheckGPIOAxiaOut_Click(int index) {
    Gpio::CheckGPIOAxiaOut_Click(index);
}

void LiensGPIOCartes::CheckGPIOInOutWheatstone_Click(int index) {
    Gpio::CheckGPIOInOutWheatstone_Click(index);
}

} // namespace Gpio
