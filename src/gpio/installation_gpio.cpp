/*
 * Builds the GPIO links for a run and connects them to the rest of the program through pointers
 * registered with InstalleVoisin. The constructor sets up the simulated cards first, then the
 * links, then the adapters that forward calls from the state machine and the audio side to the
 * links or to free functions of Gpio. The destructor withdraws the registered pointers before it
 * frees what they point to. A static pointer to the current installation lets DataSendedRAMI reach
 * the console without being handed the object.
 */
#include "gpio/installation_gpio.h"

#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "gpio/carte_es.h"
#include "gpio/console_rami.h"
#include "gpio/contacts.h"
#include "gpio/lien_axia.h"
#include "gpio/lien_wheatstone.h"
#include "gpio/liens_gpio.h"
#include "gpio/sorties_on_air.h"
#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_card_server.h"
#include "platform/dio/simulated_cards.h"
#include "state_machine/voisins_machine.h"

namespace Gpio {

// The server is built on the cards held in cartes; declared after them, it is also destroyed
// before them.
struct InstallationGPIO::Simulation {
    dio::Simulation cartes;
    std::unique_ptr<dio::SimulatedCardServer> serveur;
};

namespace {

// What the state machine and the card back-end ask of the GPIO links.
struct GPIOPourMachine final : GPIOMachine {
    // Not owned, and dereferenced without a check: it must be set before the adapter is
    // registered.
    ConsoleRAMI* rami = nullptr;
    // The Gpio:: prefix is needed here and in the forwards below: unqualified, the name would find
    // this member and call itself without end.
    void LeveSortieP8R8(int16_t relais) override { Gpio::LeveSortieP8R8(relais); }
    void LeveSortieAxia(int16_t sortie) override { Gpio::LeveSortieAxia(sortie); }
    void LeveSortieWheatstone(int16_t sortie) override { Gpio::LeveSortieWheatstone(sortie); }
    void GestionFinContactContinu(int16_t pipe, int16_t flux, int16_t lig, const QString& sub) override {
        Gpio::GestionFinContactContinu(pipe, flux, lig, sub);
    }
    void OublieCartoucheContactPipe(int16_t pipe) override { Gpio::OublieCartoucheContactPipe(pipe); }
    bool ConsoleRAMIConnectee() override { return rami->RAMIConnecte(); }
    bool LampeRAMIAllumee(int16_t colonne, int16_t ligne) override {
        return rami->LampeAllumee(colonne, ligne);
    }
    // The lamp switched and its frame sent, without the press's action on the cart: the start or stop
    // under way is that action.
    void BasculeLampeRAMI(int16_t colonne, int16_t ligne) override {
        rami->Change_Button(colonne, ligne);
        rami->Data_SendedAction(colonne, ligne);
    }
};
struct GPIOPourAudio final : GPIOAudio {
    void FermeRelaisP8R8(int32_t sortie) override { Gpio::FermeRelaisP8R8(sortie); }
};

// The links installed for the run, for the calls the main window makes of them.
InstallationGPIO*& Installee() {
    // Returned by reference, so that the constructor and the destructor can assign the pointer
    // through the call.
    static InstallationGPIO* installee = nullptr;
    return installee;
}

} // namespace

struct InstallationGPIO::Voisins {
    GPIOPourMachine machine;
    GPIOPourAudio audio;
};

InstallationGPIO::InstallationGPIO() : simulation_(std::make_unique<Simulation>()) {
    Procedure p(QStringLiteral("Gpio:InstalleGPIO"));
    p.Etape(10, [&] {
        // Loaded before CarteES is made, since both work on the same driver registry.
        simulation_->cartes =
            dio::LoadSimulation(RacineSite() + QStringLiteral("/CarteES.ini"), dio::Drivers());
        // Leaves this step only: without simulated cards there is no server, but the links below
        // are still made.
        if (!simulation_->cartes.cards) return;
        simulation_->serveur = std::make_unique<dio::SimulatedCardServer>(*simulation_->cartes.cards);
        if (!simulation_->serveur->listen(simulation_->cartes.socket))
            throw ErreurVB(NumErreur::ErreurES,
                           QStringLiteral("Simulated card socket %1: %2")
                               .arg(simulation_->cartes.socket, simulation_->serveur->errorString()));
    });
    carte_ = std::make_unique<CarteES>(dio::Drivers());
    axia_ = std::make_unique<LienAxia>();
    wheatstone_ = std::make_unique<LienWheatstone>();
    rami_ = std::make_unique<ConsoleRAMI>();
    liens_ = std::make_unique<GPIOPourSetup>(*carte_, *axia_, *wheatstone_, *rami_);
    voisins_ = std::make_unique<Voisins>();
    voisins_->machine.rami = rami_.get();
    InstalleVoisin<GPIOMachine>(&voisins_->machine);
    InstalleVoisin<GPIOAudio>(&voisins_->audio);
    InstalleVoisin<LiensGPIO>(liens_.get());
    // Set last, so that DataSendedRAMI does nothing until every link exists.
    Installee() = this;
}

InstallationGPIO::~InstallationGPIO() {
    // A later installation may have taken the place; its pointer is left alone.
    if (Installee() == this) Installee() = nullptr;
    InstalleVoisin<LiensGPIO>(nullptr);
    InstalleVoisin<GPIOMachine>(nullptr);
    InstalleVoisin<GPIOAudio>(nullptr);
    // Freed ahead of the four links it was built on.
    liens_.reset();
    rami_.reset();
    wheatstone_.reset();
    axia_.reset();
    carte_.reset();
    simulation_->serveur.reset();
    // Emptied once carte_ is gone; the simulated cards themselves last until simulation_ is
    // destroyed, after this body.
    dio::Drivers().clear();
}

dio::SimulatedCards* InstallationGPIO::CartesSimulees() const {
    // The installation keeps ownership: the pointer must not outlive it.
    return simulation_->cartes.cards.get();
}

void DataSendedRAMI(int16_t colonne, int16_t ligne) {
    if (!Installee()) return;
    ConsoleRAMI& rami = Installee()->RAMI();
    rami.Change_Button(colonne, ligne);
    rami.Data_Sended(colonne, ligne);
}

std::unique_ptr<InstallationGPIO> InstalleGPIO() {
    return std::make_unique<InstallationGPIO>();
}

} // namespace Gpio
