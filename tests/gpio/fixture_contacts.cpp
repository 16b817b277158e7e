#include "fixture_contacts.h"

#include "carts/grilles_detail.h"
#include "carts/tableur_gpio.h"
#include "station/etat_fenetre_principale.h"

void ContactsTest::SetUp() {
    AntenneTest::SetUp();
    // The program as it runs once started: contacts and buttons act at once.
    DemarrageTermine = true;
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
