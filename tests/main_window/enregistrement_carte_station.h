#pragma once
// A test of the program on the demo station that records on the card's record pipe: the card's tools,
// the program's time on the test's clock and the recorder's buttons, as the operator presses them.

#include "audio/carte_etat.h"
#include "carts/voisins_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "platform/soundcard/engine_card_tools.h"

class EnregistrementCarteStationTest : public ChargementStationTest {
protected:
    // The program loaded with the card's record pipe as its recorder ("[In] Nature=2"). As the
    // program's main: the recorder answers the wall and the main window before the load.
    void ChargeAvecCarte() {
        ASSERT_TRUE(EnregistreurSurCarte());
        // As the program's main: every subsystem answers its neighbours before the load.
        InstalleLeProgramme();
        ASSERT_TRUE(Charge());
        ASSERT_NE(OutilsCarte(), nullptr);
    }
    soundcard::EngineCardTools* OutilsCarte() const {
        return dynamic_cast<soundcard::EngineCardTools*>(HandleZEDOvuda);
    }
    // The program lives this long on the test's clock; the card takes what its input gave meanwhile.
    void Passe(int ms) {
        for (int t = 0; t < ms; t += 100) {
            horloge.advanceMs(100);
            OutilsCarte()->pumpRecording();
        }
    }
    void Bouton(int16_t code) { Voisin<MurCartouches>().GestionBtn(0, code); }
};
