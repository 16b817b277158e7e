// The whole chain on the demo station with the offline device: a closing written by a fake Axia node on
// 127.0.0.2 starts pipe 0's armed cart; the pipe's Axia output goes back to the node, the cart's lamp
// lights on a fake RAMI console, and the cart's status and the on-air notice reach UDP peers on
// 127.0.0.3. The opening stops the cart, and each of them follows.

#include "carts/tableur_cartouches.h"
#include "fixture_station.h"
#include "foundation/chemins.h"
#include "gpio/console_rami.h"
#include "gpio/lien_axia.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <QUdpSocket>
#include <memory>

namespace {

class BoutEnBoutGPIO : public StationGPIOTest {
protected:
    void SetUp() override {
        StationGPIOTest::SetUp();
        InstalleReseau();
    }
    void TearDown() override {
        DesinstalleReseau();
        StationGPIOTest::TearDown();
    }
    void Prepare() {
        JoueursHorsLigne();
        racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        // Pipe 0 started and stopped by Axia input 0 (a continuous contact), its on-air output the Axia
        // output 23 (port 2, pin 3).
        Reglage("Peripheriques", "OptionModeStartStop", "3");
        Reglage("Peripheriques", "OptionModeContact", "2");
        Reglage("Peripheriques", "ComboPeriphGPIO_12", "1");
        Reglage("General_Out", "Pipe_0_Contact_Actif", "1");
        Reglage("General_Out", "Pipe_0_Contact_NoPeriph", "23");
        Reglage("PeripheriquesGPIOAxia", "Actif", "1");
        Reglage("PeripheriquesGPIOAxia", "IPAdresse", "127.0.0.2");
        Reglage("PeripheriquesGPIOAxia", "IPPort", noeud.PortTexte());
        // The console is connected once its discovery is kept on loopback (below), not by the load.
        Reglage("RAMICartridgeII", "Actif", "0");
        Reglage("RAMICartridgeII", "IpAddress", "127.0.0.2");
        Reglage("RAMICartridgeII", "IpPort", console.PortTexte());
        Reglage("UDP_OUT", "IP_2", "127.0.0.3");
        Reglage("UDP_OUT", "Port_2", statut.PortTexte());
        Reglage("UDP_OUT", "IP_5", "127.0.0.3");
        Reglage("UDP_OUT", "Port_5", onAir.PortTexte());
        Reglage("UDP_OUT", "Chaine_5", "<Studio:2>");
    }
    void Connecte() {
        // The console's discovery kept on loopback: a responder that never answers.
        Gpio::ConsoleRAMI::Parametres p;
        p.adresseDecouverte = QStringLiteral("127.0.0.2");
        // Port 0: the system gives the discovery a port of its own.
        p.portDecouverteLocal = 0;
        p.portDecouverteDistant = decouverte.localPort();
        p.portConsole = console.Port();
        gpio->RAMI().DefinitParametres(p);
        ::Setup().CheckRAMICART[0].DefinitValeur(1);
        ::Setup().CommandRAMICartII_Click(0);
        ASSERT_TRUE(JusquaTcp([&] { return gpio->RAMI().RAMIConnecte(); }));
        ASSERT_TRUE(console.AttendTaille(96)) << "the connection's 32 frames";
        // "Actif" ticked at the load connects the node.
        ASSERT_TRUE(noeud.AttendRecu("ADD GPI\r\n"));
        ASSERT_TRUE(JusquaTcp([&] { return gpio->Axia().Socket().State() == 7; }));
        console.recu.clear();
        noeud.recu.clear();
        Vide();
        statut.octets.clear();
        onAir.octets.clear();
    }

    PairTcp noeud{QStringLiteral("127.0.0.2")};
    PairTcp console{QStringLiteral("127.0.0.2")};
    QUdpSocket decouverte;
    PairUdp statut{QStringLiteral("127.0.0.3")};
    PairUdp onAir{QStringLiteral("127.0.0.3")};
};

TEST_F(BoutEnBoutGPIO, AnAxiaClosingPlaysTheCartAndTheNodeTheConsoleAndThePeersFollow) {
    ASSERT_TRUE(decouverte.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    Prepare();
    Demarre();
    ASSERT_EQ(EntreesGPIOAxia[0].NoPipe, 0);
    Connecte();
    ASSERT_EQ(Cellule(0, ColCart::Pipe), "0");
    Arme(0);
    Vide();
    statut.octets.clear();

    noeud.Envoie("GPO 1 lhhhh\r\n");
    ASSERT_TRUE(JusquaTcp([&] { return Cellule(0, ColCart::Etat) == "3"; })) << "the closing starts A1";
    EXPECT_TRUE(noeud.AttendRecu("GPI 2 hhlhh\r\n")) << noeud.recu.toStdString();
    EXPECT_TRUE(console.AttendRecu(QByteArray("\x81\x11\x21", 3))) << "A1 lit";
    ASSERT_TRUE(statut.Attend(1));
    ASSERT_TRUE(onAir.Attend(1));
    noeud.Envoie("GPO 1 hhhhh\r\n");
    ASSERT_TRUE(JusquaTcp([&] { return Cellule(0, ColCart::Etat) != "3"; })) << "the opening stops A1";
    EXPECT_TRUE(noeud.AttendRecu("GPI 2 hhhhh\r\n")) << noeud.recu.toStdString();
    EXPECT_TRUE(console.AttendRecu(QByteArray("\x81\x10\x21", 3))) << "A1 put out";
    ASSERT_TRUE(onAir.Attend(2));
    ASSERT_TRUE(statut.Attend(2));
    Vide();
    EXPECT_EQ(console.recu, QByteArray("\x81\x11\x21\x81\x10\x21", 6));
    EXPECT_EQ(noeud.recu, QByteArray("GPI 2 hhlhh\r\nGPI 2 hhhhh\r\n"));
    EXPECT_EQ(onAir.Textes(), QStringList({"<ON_AIR:ON><Studio:2>", "<ON_AIR:OFF><Studio:2>"}));
    EXPECT_EQ(statut.Textes(), QStringList({"<Cart:A1><Status:Playing>", "<Cart:A1><Status:Loaded>"}));
}

} // namespace
