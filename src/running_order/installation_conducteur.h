#pragma once
// The running order and the broadcast history installed for the program's run, before the main window
// loads (InstalleSousSystemes): their answers to the cart state machine's on-air and take-off paths
// (ConducteurMachine) and to a running-order line dropped on a cart (ConducteurMur). Its end puts every
// neighbour it installed back to its defaults.

#include <memory>

class InstallationConducteur {
public:
    InstallationConducteur();
    ~InstallationConducteur();
    InstallationConducteur(const InstallationConducteur&) = delete;
    InstallationConducteur& operator=(const InstallationConducteur&) = delete;

private:
    struct Voisins;
    std::unique_ptr<Voisins> voisins_;
};

[[nodiscard]] std::unique_ptr<InstallationConducteur> InstalleConducteur();
