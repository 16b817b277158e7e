// The whole program on the demo station with the RAMI console's "Actif" ticked and the console off at
// the start: the start-up's connection is refused, and "Connecter" pressed once the console listens
// connects it, with no box, and its 32 lamp frames arrive.

#include "fixture_station.h"
#include "gpio/console_rami.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "support/doublures.h"

#include <QUdpSocket>

namespace {

class ConsoleStation : public StationGPIOTest {};

TEST_F(ConsoleStation, ConnecterApresLeRefusDuDemarrageConnecteLaConsole) {
    PairTcp console{QStringLiteral("127.0.0.2")};
    console.Arrete();
    JoueursHorsLigne();
    Reglage("RAMICartridgeII", "Actif", "1");
    Reglage("RAMICartridgeII", "IpAddress", "127.0.0.2");
    Reglage("RAMICartridgeII", "IpPort", console.PortTexte());
    Demarre();
    ASSERT_TRUE(JusquaTcp([&] { return gpio->RAMI().SocketTCP().State() == 9; })) << "refused at the start";
    // The console's discovery kept on loopback: a responder that never answers.
    QUdpSocket decouverte;
    ASSERT_TRUE(decouverte.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    Gpio::ConsoleRAMI::Parametres p;
    p.adresseDecouverte = QStringLiteral("127.0.0.2");
    // Port 0: the system gives the discovery a port of its own.
    p.portDecouverteLocal = 0;
    p.portDecouverteDistant = decouverte.localPort();
    p.portConsole = console.Port();
    gpio->RAMI().DefinitParametres(p);
    ASSERT_TRUE(console.Reprend());
    ::Setup().CommandRAMICartII_Click(0);
    ASSERT_TRUE(JusquaTcp([&] { return gpio->RAMI().RAMIConnecte(); }));
    EXPECT_TRUE(console.AttendTaille(96)) << "the connection's 32 frames";
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(console.connexions, 1);
}

} // namespace
