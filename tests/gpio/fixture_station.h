#pragma once
// The whole program on the demo station, with the GPIO links installed as the program installs them and
// the demo station's simulated I/O card: every pipe a player on the offline device, the settings
// written before the load by the test.

#include "gpio/installation_gpio.h"
#include "main_window/station_chargement.h"

#include <QString>
#include <memory>

namespace audioengine {
class OfflineDevice;
}
namespace dio {
class SimulatedCards;
}

class StationGPIOTest : public ChargementStationTest {
protected:
    StationGPIOTest();
    void TearDown() override;
    // Every pipe a player on the offline device, with one wall column each.
    static void JoueursHorsLigne();
    // One key of the main settings file, before the load.
    static void Reglage(const QString& section, const QString& cle, const QString& valeur);
    // Installs the GPIO links and loads the main window.
    void Demarre();

    // The cart armed, then started on air (false when the start failed).
    static void Arme(int cartouche);
    bool Lance(int cartouche, bool solo = false);
    // Plays ms of sound on the offline device in 20 ms steps, the main timer ticking after each.
    void Joue(int ms);
    // Plays until the condition holds (at most ms); false when it never did.
    template <class F> bool JoueJusqua(F condition, int ms = 3000) {
        for (int t = 0; t < ms; t += 20) {
            if (condition()) return true;
            Joue(20);
        }
        return condition();
    }
    static QString Cellule(int cartouche, int colonne);
    dio::SimulatedCards& Carte() const;

    std::unique_ptr<Gpio::InstallationGPIO> gpio;
    audioengine::OfflineDevice* sortie = nullptr;
};
