/*
 * Forwards the settings store's calls to the GPIO subsystem. Calls about the card, the Axia and
 * Wheatstone links or the RAMI console go to the object held by reference, and the contact rules
 * and output boxes go to free functions of the namespace. Indexes pass through unchanged and
 * unchecked, so range checks belong to the receiver. The four objects are not owned here and must
 * outlive this adapter.
 */
#include "gpio/liens_gpio.h"

#include "gpio/boites_liens.h"
#include "gpio/carte_es.h"
#include "gpio/console_rami.h"
#include "gpio/contacts.h"
#include "gpio/lien_axia.h"
#include "gpio/lien_wheatstone.h"
#include "gpio/modes_contacts.h"

namespace Gpio {

void GPIOPourSetup::CommandGPIOAxia_Click(int index) {
    axia_.CommandGPIOAxia_Click(index);
}

void GPIOPourSetup::CommandGPIOWheatstone_Click(int index) {
    wheatstone_.CommandGPIOWheatstone_Click(index);
}

void GPIOPourSetup::CommandRAMICartII_Click(int index) {
    rami_.CommandRAMICartII_Click(index);
}

void GPIOPourSetup::CheckGPIOAxia_Click() {
    axia_.CheckGPIOAxia_Click();
}

void GPIOPourSetup::CheckGPIOWheatstone_Click() {
    wheatstone_.CheckGPIOWheatstone_Click();
}

void GPIOPourSetup::CheckRAMICART_Click() {
    rami_.CheckRAMICART_Click();
}

void GPIOPourSetup::CheckGPIOAxiaIn_Click(int index) {
    axia_.CheckGPIOAxiaIn_Click(index);
}

void GPIOPourSetup::TexteGPIOAxia_Change(int index) {
    axia_.TexteGPIOAxia_Change(index);
}

// Both arguments are plain ints, so the compiler would not notice a swap: the column comes first,
// then the index.
void GPIOPourSetup::CmdRAMICol_Click(int colonne, int index) {
    rami_.CmdRAMICol_Click(colonne, index);
}

void GPIOPourSetup::FermeConsoleRAMI() {
    rami_.FermeConsoleRAMI();
}

void GPIOPourSetup::CheckP8R8Presente_Click() {
    carte_.CheckP8R8Presente_Click();
}

// The Gpio:: prefix is required here and in the other methods that forward to a function of the
// same name. Without it, lookup finds the member first and the method would call itself without
// end.
void GPIOPourSetup::ComboModeStart_Click() {
    Gpio::ComboModeStart_Click();
}

void GPIOPourSetup::OptionModeContact_Click(int index) {
    Gpio::OptionModeContact_Click(index);
}

void GPIOPourSetup::LibereContactsPipes() {
    Gpio::LibereContactsPipes();
}

void GPIOPourSetup::OuvreCarteES() {
    carte_.InitP8R8();
}

void GPIOPourSetup::ArreteScrutationCarteES() {
    carte_.ArreteScrutation();
}

void GPIOPourSetup::FermePiloteUniDAQ() {
    carte_.FermePiloteUniDAQ();
}

void GPIOPourSetup::FermePiloteP16R16() {
    carte_.FermePiloteP16R16();
}

void GPIOPourSetup::cbCardType_Click() {
    carte_.cbCardType_Click();
}

void GPIOPourSetup::ComboP8R8Port_Click(int index) {
    carte_.ComboP8R8Port_Click(index);
}

void GPIOPourSetup::CheckP8R8Active_Click() {
    carte_.CheckP8R8Active_Click();
}

void GPIOPourSetup::ChckBoxP8R8In_Click(int index) {
    carte_.ChckBoxP8R8In_Click(index);
}

void GPIOPourSetup::ChckBoxP8R8Out_Click(int index) {
    carte_.ChckBoxP8R8Out_Click(index);
}

void GPIOPourSetup::CheckGPIOAxiaOut_Click(int index) {
    Gpio::CheckGPIOAxiaOut_Click(index);
}

void GPIOPourSetup::CheckGPIOInOutWheatstone_Click(int index) {
    Gpio::CheckGPIOInOutWheatstone_Click(index);
}

} // namespace Gpio
