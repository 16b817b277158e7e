// The master side on the demo station, the whole program loaded with the network installed: pipe 0 in
// mode "Maitre", one master row aimed at a slave station on 127.0.0.2. A fake controller on 127.0.0.3
// loads, starts, stops and ejects a cart and changes the bank through receive link 0; the slave hears
// each action once, in order, and nothing for the carts that the bank change reloads.

#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/station_chargement.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/mode_fonctionnement.h"
#include "network/pair_udp.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace {

class MaitreStationTest : public ChargementStationTest {
protected:
    void SetUp() override {
        optionsDemo = {"--morceaux", "2", "--secondes", "2"};
        ChargementStationTest::SetUp();
        InstalleReseau();
    }
    void TearDown() override {
        DesinstalleReseau();
        ChargementStationTest::TearDown();
    }
    void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    void ChargeStation() {
        racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        port = PortLibre();
        Ecrit("UDP_IN", "IP_0", "127.0.0.1");
        Ecrit("UDP_IN", "Port_0", QString::number(port));
        Ecrit("UDP_IN", "Actif_0", "1");
        Ecrit("UDP_IN", "PostesAutorises_0", "127.0.0.3");
        Ecrit("General_Out", "Pipe_0_Fonctionnement", "1");
        Ecrit("Maitre_Pipe_0", "NoPipe", "0");
        Ecrit("Maitre_Pipe_0", "Adresse", "127.0.0.2");
        Ecrit("Maitre_Pipe_0", "Port", esclave.PortTexte());
        Ecrit("Maitre_Pipe_0", "Action", "11111");
        ASSERT_TRUE(Charge());
        ASSERT_EQ(::Setup().ComboModeFonctionnement[0].ListIndex(), 1);
        ASSERT_TRUE(FrmMainBis()->Ecoute(0));
        Vide();
    }
    static int Etat(int cartouche) {
        return static_cast<int>(Tableur().Nombre(cartouche + 1, ColCart::Etat));
    }
    // Pipe 0's first cart, as the wall lays it out.
    static int PremierePipe0() {
        for (int i = 0; i < TableurCartouches::NombreCartouches; ++i)
            if (Tableur().TextMatrix(i + 1, ColCart::Pipe) == "0") return i;
        return -1;
    }

    PairUdp esclave{"127.0.0.2"};
    PairUdp controleur{"127.0.0.3"};
    int port = 0;
};

TEST_F(MaitreStationTest, TheSlaveHearsEachActionOfAPipeZeroCartOnce) {
    ChargeStation();
    const int c = PremierePipe0();
    ASSERT_GE(c, 0);
    const QString id = QChar(u'A' + static_cast<int>(Tableur().Nombre(c + 1, ColCart::ColonneMur)) - 1) +
                       QString::number(static_cast<int>(Tableur().Nombre(c + 1, ColCart::LigneMur)));
    EXPECT_TRUE(esclave.octets.isEmpty()) << "nothing mirrored while the station starts";
    // The demo's bank loaded the cart: it is emptied first (the mailbox's "Unload", then the eject's).
    controleur.Envoie("<Do:UnLoad><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 0; }));
    const QString code = StationDemo::CodeMorceau(0, 1);
    controleur.Envoie("<Do:Load><Cart:" + id + "><Song:" + code + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 1; }));
    controleur.Envoie("<Do:Play><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 3; }));
    controleur.Envoie("<Do:Stop><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 4; }));
    ASSERT_TRUE(esclave.Attend(5)) << TextesLog().filter("UDP").join("\n").toStdString();
    controleur.Envoie("<Do:Change><Bank:1>", port);
    ASSERT_TRUE(esclave.Attend(6)) << TextesLog().filter("UDP").join("\n").toStdString();
    Vide();
    EXPECT_EQ(esclave.Textes(),
              QStringList({"<Do:Unload><Cart:" + id + ">", "<Do:UnLoad><Cart:" + id + ">",
                           "<Do:Load><Cart:" + id + "><Song:" + code + ">", "<Do:Play><Cart:" + id + ">",
                           "<Do:Stop><Cart:" + id + ">", "<Do:Change><Bank:1>"}));
    EXPECT_EQ(TextesLog().filter("UDP: Send Master --> Slave: ").size(), 6);
}

} // namespace
