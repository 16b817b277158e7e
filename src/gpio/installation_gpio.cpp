#include "gpio/installation_gpio.h"

#include "audio/voisins_carte.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "gpio/carte_es.h"
#include "gpio/contacts.h"
#include "gpio/liens_gpio.h"
#include "gpio/sorties_on_air.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/voisins_entretien.h"
#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_card_server.h"
#include "platform/dio/simulated_cards.h"

namespace Gpio {

struct InstallationGPIO::Simulation {
    dio::Simulation cartes;
    std::unique_ptr<dio::SimulatedCardServer> serveur;
};

namespace {

// Every hook of the neighbours that this subsystem answers, filled or emptied together.
void RemplitCrochets(bool remplir) {
    ::LeveSortieP8R8 = remplir ? std::function<void(int16_t)>(Gpio::LeveSortieP8R8) : nullptr;
    ::LeveSortieAxia = remplir ? std::function<void(int16_t)>(Gpio::LeveSortieAxia) : nullptr;
    ::LeveSortieWheatstone = remplir ? std::function<void(int16_t)>(Gpio::LeveSortieWheatstone) : nullptr;
    ::GestionFinContactContinu =
        remplir
            ? std::function<void(int16_t, int16_t, int16_t, const QString&)>(Gpio::GestionFinContactContinu)
            : nullptr;
    ::OublieCartoucheContactPipe =
        remplir ? std::function<void(int16_t)>(Gpio::OublieCartoucheContactPipe) : nullptr;
    VoisinsAudio.FermeRelaisP8R8 = remplir ? std::function<void(int32_t)>(Gpio::FermeRelaisP8R8) : nullptr;
    VoisinsEntretien.DecocheRelaisP8R8 =
        remplir ? std::function<void(int32_t)>(Gpio::DecocheRelaisP8R8) : nullptr;
}

} // namespace

InstallationGPIO::InstallationGPIO() : simulation_(std::make_unique<Simulation>()) {
    Procedure p(QStringLiteral("Gpio:InstalleGPIO"));
    p.Etape(10, [&] {
        simulation_->cartes =
            dio::LoadSimulation(RacineSite() + QStringLiteral("/CarteES.ini"), dio::Drivers());
        if (!simulation_->cartes.cards) return;
        simulation_->serveur = std::make_unique<dio::SimulatedCardServer>(*simulation_->cartes.cards);
        if (!simulation_->serveur->listen(simulation_->cartes.socket))
            throw ErreurVB(NumErreur::ErreurES,
                           QStringLiteral("Simulated card socket %1: %2")
                               .arg(simulation_->cartes.socket, simulation_->serveur->errorString()));
    });
    carte_ = std::make_unique<CarteES>(dio::Drivers());
    liens_ = std::make_unique<LiensGPIOCartes>(*carte_);
    RemplitCrochets(true);
    InstalleLiensGPIO(liens_.get());
}

InstallationGPIO::~InstallationGPIO() {
    InstalleLiensGPIO(nullptr);
    RemplitCrochets(false);
    liens_.reset();
    carte_.reset();
    simulation_->serveur.reset();
    dio::Drivers().clear();
}

dio::SimulatedCards* InstallationGPIO::CartesSimulees() const {
    return simulation_->cartes.cards.get();
}

std::unique_ptr<InstallationGPIO> InstalleGPIO() {
    return std::make_unique<InstallationGPIO>();
}

} // namespace Gpio
