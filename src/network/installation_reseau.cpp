#include "network/installation_reseau.h"

#include "carts/services_cartouches.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/voisins_clavier_menus.h"
#include "main_window/voisins_demarrage.h"
#include "network/boites_arrivee.h"
#include "network/envois_statut.h"
#include "network/frm_main_bis.h"
#include "network/liens_udp.h"
#include "network/postes_autorises.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"

#include <QList>
#include <memory>

namespace {

struct Reseau {
    Frm_MainBis fenetre;
    LiensReseauUDP liens;
    QList<QMetaObject::Connection> connexions;
};

std::unique_ptr<Reseau>& Instance() {
    static std::unique_ptr<Reseau> reseau;
    return reseau;
}

// A box that names peers changed: their names are resolved again, in the background.
void SuitPostes(Reseau& r) {
    FrmSetup& s = Setup();
    auto suit = [&r](ControleTexte& t) {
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
    if (Instance()) return;
    Instance() = std::make_unique<Reseau>();
    Reseau& r = *Instance();
    DefinitFrmMainBis(&r.fenetre);
    InstalleLiensReseau(&r.liens);
    SuitPostes(r);
    ::SendUDPStatus = [](const QString& id, int16_t etat) { ReseauUDP::SendUDPStatus(id, etat); };
    ::SendUDPONAIR = [](bool onAir) { ReseauUDP::SendUDPONAIR(onAir); };
    ::SendUDPInfosOnAir = [](int16_t cartouche, int16_t station, const QString& id, const QString& timing,
                             bool archiver) {
        ReseauUDP::SendUDPInfosOnAir(cartouche, station, id, timing, archiver);
    };
    VoisinsClavier().SendUDPInfoClavier = [](const QString& chaine) {
        ReseauUDP::SendUDPInfoClavier(chaine);
    };
    Mur::SendDataUDPPlanning = [](const QString& hote, const QString& port, const QString& donnees) {
        ReseauUDP::SendDataUDPPlanning(hote, port, donnees);
    };
    // The window is made with the installer; its load only traces itself.
    VoisinsFenetrePrincipale().ChargeFrmMainBis = [] {
        if (FrmMainBis()) FrmMainBis()->Form_Load();
    };
}

void DesinstalleReseau() {
    if (!Instance()) return;
    for (const QMetaObject::Connection& c : Instance()->connexions)
        QObject::disconnect(c);
    ::SendUDPStatus = nullptr;
    ::SendUDPONAIR = nullptr;
    ::SendUDPInfosOnAir = nullptr;
    VoisinsClavier().SendUDPInfoClavier = nullptr;
    Mur::SendDataUDPPlanning = nullptr;
    VoisinsFenetrePrincipale().ChargeFrmMainBis = nullptr;
    InstalleLiensReseau(nullptr);
    DefinitFrmMainBis(nullptr);
    Instance().reset();
    RemetArriveesAZero();
    RemetPostesAZero();
}
