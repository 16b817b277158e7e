#include "fixture_contacts.h"

#include "carts/grilles_detail.h"
#include "carts/tableur_gpio.h"

void ContactsTest::SetUp() {
    AntenneTest::SetUp();
    InitGeneralTableurGPIO();
    gpio = Gpio::InstalleGPIO();
}

void ContactsTest::TearDown() {
    gpio.reset();
    AntenneTest::TearDown();
}

QString ContactsTest::Grille(int grille, int ligne, int colonne) {
    return GrilleDetail(grille).TextMatrix(ligne, colonne);
}

QStringList ContactsTest::LogContacts() {
    return LogAvec(QStringLiteral("Receipt"));
}
