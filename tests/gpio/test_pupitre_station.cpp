// The whole program on the demo station with a Wheatstone desk (a Qt TCP server on 127.0.0.2) whose
// answer to the line count is 2 000 000 000: the start-up ends, the program subscribes the 128 lines
// it uses, and it goes on answering: a closing of SLIO line 1 plays pipe 0's armed
// cart and the cart's status reaches a UDP peer on 127.0.0.3.

#include "carts/tableur_cartouches.h"
#include "fixture_station.h"
#include "foundation/chemins.h"
#include "gpio/lien_wheatstone.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

namespace {

class PupitreStation : public StationGPIOTest {
protected:
    void SetUp() override {
        StationGPIOTest::SetUp();
        InstalleReseau();
        pupitre.surRecu = [this](const QByteArray& octets) {
            if (octets.contains("<SYS?SLIO>")) pupitre.Envoie("<SYS|SLIO:2000000000>\r\n");
        };
    }
    void TearDown() override {
        DesinstalleReseau();
        StationGPIOTest::TearDown();
    }
    void Prepare() {
        JoueursHorsLigne();
        racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        // Pipe 0 started and stopped by SLIO line 1 (a continuous contact).
        Reglage("Peripheriques", "OptionModeStartStop", "5");
        Reglage("Peripheriques", "OptionModeContact", "4");
        Reglage("Peripheriques", "ComboPeriphGPIO_24", "1");
        Reglage("PeripheriquesGPIOWheatstone", "Actif", "1");
        Reglage("PeripheriquesGPIOWheatstone", "IPAdresse", "127.0.0.2");
        Reglage("PeripheriquesGPIOWheatstone", "IPPort", pupitre.PortTexte());
        Reglage("UDP_OUT", "IP_2", "127.0.0.3");
        Reglage("UDP_OUT", "Port_2", statut.PortTexte());
    }

    PairTcp pupitre{QStringLiteral("127.0.0.2")};
    PairUdp statut{QStringLiteral("127.0.0.3")};
};

TEST_F(PupitreStation, UnCompteDeDeuxMilliardsNArretePasLeProgramme) {
    Prepare();
    Demarre();
    ASSERT_EQ(EntreesGPIOWheatstone[0].NoPipe, 0);
    QByteArray abonnements("<SYS?SLIO>\r\n");
    for (int n = 1; n <= 128; ++n)
        abonnements += "<SLIOSUB:" + QByteArray::number(n) + "|LVL:1>\r\n";
    ASSERT_TRUE(pupitre.AttendTaille(abonnements.size()));
    EXPECT_TRUE(pupitre.recu.startsWith(abonnements)) << pupitre.recu.left(200).toStdString();
    EXPECT_EQ(gpio->Wheatstone().NbLignesSLIO(), 128);
    Arme(0);
    Vide();
    statut.octets.clear();
    pupitre.Envoie("<SLIOEVENT:1|LVL:1>\r\n");
    ASSERT_TRUE(JusquaTcp([&] { return Cellule(0, ColCart::Etat) == "3"; })) << "the closing starts A1";
    ASSERT_TRUE(statut.Attend(1));
    EXPECT_EQ(statut.Textes().first(), QStringLiteral("<Cart:A1><Status:Playing>"));
}

} // namespace
