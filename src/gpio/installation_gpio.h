#pragma once
// The GPIO links installed for the program's run: the card, the answers to the settings store's
// LiensGPIO and to what the state machine and the card back-end ask of the GPIO links (GPIOMachine,
// GPIOAudio), and the site's simulated I/O cards ("CarteES.ini" in the site root) with their helper's
// socket. Made before the main window loads (InstalleSousSystemes, test fixtures); its end puts every
// neighbour it installed back to its defaults.

#include <cstdint>
#include <memory>

namespace dio {
class SimulatedCards;
}

namespace Gpio {

class CarteES;
class ConsoleRAMI;
class LienAxia;
class LienWheatstone;
class GPIOPourSetup;

class InstallationGPIO {
public:
    InstallationGPIO();
    ~InstallationGPIO();
    InstallationGPIO(const InstallationGPIO&) = delete;
    InstallationGPIO& operator=(const InstallationGPIO&) = delete;

    CarteES& Carte() { return *carte_; }
    LienAxia& Axia() { return *axia_; }
    LienWheatstone& Wheatstone() { return *wheatstone_; }
    ConsoleRAMI& RAMI() { return *rami_; }
    // The site's simulated cards, null when its file sets none up.
    dio::SimulatedCards* CartesSimulees() const;

private:
    struct Simulation;
    struct Voisins;
    std::unique_ptr<Simulation> simulation_;
    std::unique_ptr<Voisins> voisins_;
    std::unique_ptr<CarteES> carte_;
    std::unique_ptr<LienAxia> axia_;
    std::unique_ptr<LienWheatstone> wheatstone_;
    std::unique_ptr<ConsoleRAMI> rami_;
    std::unique_ptr<GPIOPourSetup> liens_;
};

std::unique_ptr<InstallationGPIO> InstalleGPIO();

// The RAMI console's own press on a button of the installed links (its lamp switched, its frame sent
// and its cart acted on: Change_Button then Data_Sended); nothing while no links are installed. The
// shutdown puts each lit lamp out so.
void DataSendedRAMI(int16_t colonne, int16_t ligne);

} // namespace Gpio
