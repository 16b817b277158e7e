#pragma once
// The contact handlers over the real state machine and back-ends (pipe 0 on the simulated sound card,
// carts 0 to 7; pipe 1 on a player, carts 8 to 15; pipes 2 and 3 without an output), the real
// settings store and the detail window's GPIO grids, with the GPIO links installed as the program
// installs them.

#include "fixture_antenne.h"
#include "gpio/installation_gpio.h"

#include <memory>

class ContactsTest : public AntenneTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The cell of a GPIO grid (1 card, 3 Axia, 4 Wheatstone).
    static QString Grille(int grille, int ligne, int colonne);
    // The contact lines of the log ("Receipt ..." and the links' reception lines).
    static QStringList LogContacts();

    std::unique_ptr<Gpio::InstallationGPIO> gpio;
};
