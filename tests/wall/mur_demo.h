#pragma once
// The wall on a cart table with its positions set, the option colours of the settings, and recording
// doubles for the main window, the editor and the network; MurDemo adds the demo station's database,
// so that carts load through their real mailboxes and the bank is stored in file 29.

#include "state_machine/machine_espion.h"
#include "support/racine_temporaire.h"

#include <QStringList>

class MurSansBase : public TestAvecRacine {
protected:
    void SetUp() override;

    static QString Cellule(int index, int colonne);
    static void Cellule(int index, int colonne, const QString& texte);

    static constexpr uint32_t Id = 0x00A0A0A0, Off = 0x00404040, On = 0x0000FFFF;
    // What the doubles saw, one line per call: "UnLoad 3", "charge", "LabelNoPipe=0" ...
    QStringList appels;
    int16_t focus = -1;
    // The state machine's commands that the wall gives: nothing happens unless a test says what.
    MachineEspion machine;
};

class MurDemo : public MurSansBase {
protected:
    void SetUp() override;
    // "key code|options" of station 1's bank entries, in key order.
    static QStringList Banque();
    // Stores a bank entry as the bank store would.
    static void AjouteEntree(const QString& sousCle, const QString& code, const QString& options);
};
