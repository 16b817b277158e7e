/*
 * Builds one object that owns the network window, the operating-mode rows and the adapters through
 * which other parts of the program reach the network. The installer creates it, then hands out
 * plain pointers to its members. A call from the carts, the state machine or the wall enters an
 * adapter, which passes it to the ReseauUDP functions or to the current operating-mode object.
 * Removal withdraws those pointers first and destroys the object afterwards.
 */
#include "network/installation_reseau.h"

#include "carts/voisins_cartouches.h"
#include "foundation/voisins.h"
#include "network/boites_arrivee.h"
#include "network/envois_statut.h"
#include "network/frm_main_bis.h"
#include "network/liens_udp.h"
#include "network/mode_fonctionnement.h"
#include "network/postes_autorises.h"
#include "settings/setup.h"
#include "state_machine/voisins_machine.h"
#include "wall/voisins_mur.h"

#include <QList>
#include <memory>

namespace {

// What the cart table, the state machine and the wall ask of the network.
struct ReseauPourCartouches final : ReseauCartouches {
    // The ReseauUDP:: prefix is needed: the bare name would find this method and call itself.
    void SendUDPStatus(const QString& id, int16_t etat) override { ReseauUDP::SendUDPStatus(id, etat); }
    void GestionMaitreEsclave(int cartouche, const QString& action, int16_t banque) override {
        // Looked up at each call rather than stored, so a call made while no rows are installed
        // does nothing.
        if (ModeFonctionnement()) ModeFonctionnement()->GestionMaitreEsclave(cartouche, action, banque);
    }
};
struct ReseauPourMachine final : ReseauMachine {
    void SendUDPONAIR(bool onAir) override { ReseauUDP::SendUDPONAIR(onAir); }
    void SendUDPInfosOnAir(int16_t cartouche, int16_t station, const QString& id, const QString& timing,
                           bool archiver) override {
        ReseauUDP::SendUDPInfosOnAir(cartouche, station, id, timing, archiver);
    }
    void SendUDPStatus(const QString& id, int16_t etat) override { ReseauUDP::SendUDPStatus(id, etat); }
    void GestionMaitreEsclave(int16_t cartouche, const QString& action, int16_t banque) override {
        if (ModeFonctionnement()) ModeFonctionnement()->GestionMaitreEsclave(cartouche, action, banque);
    }
};
struct ReseauPourMur final : ReseauMur {
    void SendDataUDPPlanning(const QString& hote, const QString& port, const QString& donnees) override {
        ReseauUDP::SendDataUDPPlanning(hote, port, donnees);
    }
};
// Owns every piece that InstalleReseau hands out by address, so it must outlive those
// registrations. Members are destroyed in reverse order, the window last.
struct Reseau {
    Frm_MainBis fenetre;
    FrmSetupModeFonctionnement modeFonctionnement;
    ReseauPourSetup liens;
    ReseauPourCartouches cartouches;
    ReseauPourMachine machine;
    ReseauPourMur mur;
    QList<QMetaObject::Connection> connexions;
};

// Empty until InstalleReseau fills it; returned by reference so that installer and removal can
// replace the content.
std::unique_ptr<Reseau>& Instance() {
    static std::unique_ptr<Reseau> reseau;
    return reseau;
}

// A box that names peers changed: their names are resolved again, in the background.
void SuitPostes(Reseau& r) {
    FrmSetup& s = Setup();
    auto suit = [&r](ControleTexte& t) {
        // The settings own the control, so each connection is kept for DesinstalleReseau: dropping
        // a Connection handle does not disconnect it.
        r.connexions << QObject::connect(&t, &Controle::EtatChange, &r.fenetre, [] { ResoutPostes(false); });
    };
    for (ControleTexte& t : s.TexteUDPIPCible)
        suit(t);
    for (ControleTexte& t : s.TexteUDPPostesAutorises)
        suit(t);
    for (ControleTexte& t : s.TexteUDPIPCibleAvertir)
        suit(t);
}

} // namespace

void InstalleReseau() {
    // A second call changes nothing, which also avoids connecting the peer boxes twice.
    if (Instance()) return;
    Instance() = std::make_unique<Reseau>();
    Reseau& r = *Instance();
    DefinitFrmMainBis(&r.fenetre);
    DefinitModeFonctionnement(&r.modeFonctionnement);
    InstalleVoisin<LiensReseau>(&r.liens);
    SuitPostes(r);
    InstalleVoisin<ReseauCartouches>(&r.cartouches);
    InstalleVoisin<ReseauMachine>(&r.machine);
    InstalleVoisin<ReseauMur>(&r.mur);
}

// The window is made with the installer; its load only traces itself.
void ChargeFrmMainBis() {
    if (FrmMainBis()) FrmMainBis()->Form_Load();
}

// The operating-mode rows are made with the installer; their load binds the active slave rows.
void ChargeFrmSetupModeFonctionnement() {
    if (ModeFonctionnement()) ModeFonctionnement()->Form_Load();
}

void DechargeFrmSetupModeFonctionnement() {
    if (ModeFonctionnement()) ModeFonctionnement()->Form_Unload();
}

void DesinstalleReseau() {
    if (!Instance()) return;
    // Cut first, so that no edit of a peer box starts a resolution during the teardown.
    for (const QMetaObject::Connection& c : Instance()->connexions)
        QObject::disconnect(c);
    InstalleVoisin<ReseauCartouches>(nullptr);
    InstalleVoisin<ReseauMachine>(nullptr);
    InstalleVoisin<ReseauMur>(nullptr);
    InstalleVoisin<LiensReseau>(nullptr);
    DefinitFrmMainBis(nullptr);
    DefinitModeFonctionnement(nullptr);
    // Only now is the object destroyed, once no registration points into it.
    Instance().reset();
    RemetArriveesAZero();
    RemetPostesAZero();
}
