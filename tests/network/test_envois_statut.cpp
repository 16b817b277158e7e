// The notices sent unasked: cart status, keys, on-air information and the on-air flag, with their
// target tests, log lines and error table; and the menu entry that switches the on-air information.

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/menus_barre.h"
#include "network/envois_statut.h"
#include "network/fixture_reseau.h"
#include "network/messages_udp.h"
#include "platform/sockets/winsock.h"
#include "state_machine/drapeaux_machine.h"

namespace {

// Each test aims one sender at a target slot with Cible(), then reads what it wrote, logged and
// sent. The slot number is shared by TexteUDPSend and SocketUDP: 2 for the status, 3 for the keys,
// 4 for the on-air information and 5 for the flag. pair stands for another computer, ici for this
// one.
class EnvoisTest : public ReseauTest {
protected:
    void SetUp() override {
        ReseauTest::SetUp();
        // The tests compare the whole journal, so lines left by the base set-up have to go first.
        ListeLog().Vide();
    }
    PairUdp pair{"127.0.0.2"};
    PairUdp ici{"127.0.0.1"};
};

TEST_F(EnvoisTest, TheStatusIsWrittenLoggedAndSentOnlyToAnotherComputer) {
    Cible(2, "127.0.0.1", ici.PortTexte());
    s().SetupModifie = false;
    ReseauUDP::SendUDPStatus("A1", 1);
    EXPECT_EQ(s().TexteUDPSend[2].Texte(), "<Cart:A1><Status:Loaded>");
    EXPECT_FALSE(s().SetupModifie);
    EXPECT_EQ(Journal(), QStringList{"Cart: A1 |Status: Loaded"});
    Cible(2, " 127.0.0.2 ", pair.PortTexte());
    // With the flag false before the first send and true before the second, neither a set nor a
    // reset inside the sender can go unseen.
    s().SetupModifie = true;
    ReseauUDP::SendUDPStatus("B3", 2);
    EXPECT_TRUE(s().SetupModifie);
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{"<Cart:B3><Status:Locked>"});
    EXPECT_TRUE(ici.octets.isEmpty());
    Cible(2, "127.0.0.2", "");
    ReseauUDP::SendUDPStatus("C1", 3);
    EXPECT_EQ(Journal().last(), "Cart: C1 |Status: Playing");
}

struct CasErreur {
    int32_t numero;
    QStringList lignes; // after the sender's own line
    bool rapport;       // the central report (an incident naming the procedure)
};

TEST_F(EnvoisTest, TheStatusErrorTable) {
    Cible(2, "127.0.0.2", pair.PortTexte());
    // 10065 gives a log line without a report, 11370 nothing more, and the other two a report
    // without that line.
    const CasErreur cas[] = {
        {10065, {"Err: 10065: No route to host |Sub: FrmSetup:SendUDPStatus"}, false},
        {11370, {}, false},
        {10014, {}, true},
        {10054, {}, true},
    };
    for (const CasErreur& c : cas) {
        ListeLog().Vide();
        ListeIncidents().Vide();
        f().SocketUDP[2].EchoueProchainEnvoi(c.numero);
        ReseauUDP::SendUDPStatus("A1", 0);
        // The pattern is anchored at the end of the line, which leaves out the sender's own "Cart:
        // A1 |Status:" line.
        EXPECT_EQ(Journal().filter(QRegularExpression("\\|Sub: FrmSetup:SendUDPStatus$")), c.lignes)
            << c.numero;
        EXPECT_EQ(TextesIncidents().join(u'\n').contains("FrmSetup:SendUDPStatus"), c.rapport) << c.numero;
    }
    Vide();
    EXPECT_TRUE(pair.octets.isEmpty());
}

TEST_F(EnvoisTest, TheKeysAreSentAndLoggedAfterTheSend) {
    Cible(3, "127.0.0.1", ici.PortTexte());
    ReseauUDP::SendUDPInfoClavier("100065");
    EXPECT_EQ(s().TexteUDPSend[3].Texte(), "<Info:Keyboard><Keys:100065>");
    EXPECT_TRUE(Journal().isEmpty()) << "no target: silent";
    Cible(3, "127.0.0.2", pair.PortTexte());
    ReseauUDP::SendUDPInfoClavier("010112");
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{"<Info:Keyboard><Keys:010112>"});
    EXPECT_EQ(Journal(), QStringList{"UDP: Data sent: <Info:Keyboard><Keys:010112>"});

    // Unlike in the status table, 10065 is reported here and 10014 is not, while both keep the
    // "Data sent" line; 11370 drops even that one.
    const struct {
        int32_t numero;
        bool ligne;
        bool rapport;
    } cas[] = {{10014, true, false}, {11370, false, false}, {10065, true, true}};
    for (const auto& c : cas) {
        ListeLog().Vide();
        ListeIncidents().Vide();
        f().SocketUDP[3].EchoueProchainEnvoi(c.numero);
        ReseauUDP::SendUDPInfoClavier("100065");
        EXPECT_EQ(Journal().filter("UDP: Data sent:").size(), c.ligne ? 1 : 0) << c.numero;
        EXPECT_EQ(TextesIncidents().join(u'\n').contains("FrmSetup:SendUDPInfoClavier"), c.rapport)
            << c.numero;
    }
}

TEST_F(EnvoisTest, TheOnAirInformationCarriesTheCartStationSongTimeAndArchiveTag) {
    s().LabelIdCartouche[9] = "B2";
    Remplit(s().ComboStation, {"Studio 1", "Studio 2", "Studio 3", "Studio 4"});
    // The Station tag carries the zero-based index in two digits: entry 3 gives 03, although its
    // text is Studio 4.
    s().ComboStation.DefinitListIndex(3);
    Cible(4, "127.0.0.2", pair.PortTexte());
    s().SetupModifie = false;
    // The trailing space of the eight-character song code must survive into the tag, and true
    // becomes Archiver:1.
    ReseauUDP::SendUDPInfosOnAir(9, 0, "0000123 ", TexteHeureOnAir(Horloge_().Maintenant()), true);
    const QString attendu =
        "<Info:OnAirStart><Cart:B2><Station:03><Song:0000123 ><TimingOnAir:26/12/2016 14:05:09>"
        "<Archiver:1>";
    EXPECT_EQ(s().TexteUDPSend[4].Texte(), attendu);
    EXPECT_FALSE(s().SetupModifie);
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{attendu});
    EXPECT_EQ(Journal(), QStringList{attendu});

    ListeLog().Vide();
    // Without a port the notice is refused. The log line shows the address trimmed, and its final
    // colon is followed by the empty port.
    Cible(4, " 10.0.0.1 ", "");
    ReseauUDP::SendUDPInfosOnAir(9, 0, "0000123 ", "26/12/2016 14:05:09", false);
    EXPECT_EQ(Journal(), QStringList{"Unable to send InfosOnAir to this target IP: 10.0.0.1:"});

    ListeLog().Vide();
    Cible(4, "127.0.0.2", pair.PortTexte());
    f().SocketUDP[4].EchoueProchainEnvoi(11370);
    ReseauUDP::SendUDPInfosOnAir(9, 0, "0000123 ", "26/12/2016 14:05:09", false);
    EXPECT_TRUE(Journal().isEmpty()) << "11370 leaves silently";
}

TEST_F(EnvoisTest, TheOnAirFlagNeedsATextAndGoesEvenToThisComputer) {
    Cible(5, "127.0.0.1", ici.PortTexte(), "");
    ReseauUDP::SendUDPONAIR(true);
    EXPECT_TRUE(Journal().isEmpty());
    Cible(5, "127.0.0.1", ici.PortTexte(), "<Studio:2>");
    s().SetupModifie = false;
    ReseauUDP::SendUDPONAIR(true);
    ReseauUDP::SendUDPONAIR(false);
    ASSERT_TRUE(ici.Attend(2));
    EXPECT_EQ(ici.Textes(), QStringList({"<ON_AIR:ON><Studio:2>", "<ON_AIR:OFF><Studio:2>"}));
    // The ON or OFF tag is added for the send only; were it stored back, the second notice would
    // carry both tags.
    EXPECT_EQ(s().TexteUDPSend[5].Texte(), "<Studio:2>");
    EXPECT_FALSE(s().SetupModifie);
    EXPECT_EQ(Journal(),
              QStringList({"UDP: Send: 127.0.0.1:" + ici.PortTexte() + " |Chaine: <ON_AIR:ON><Studio:2>",
                           "UDP: Send: 127.0.0.1:" + ici.PortTexte() + " |Chaine: <ON_AIR:OFF><Studio:2>"}));
    // Not trimmed: a blank address is a target, which then fails.
    ListeLog().Vide();
    Cible(5, " ", ici.PortTexte(), "<Studio:2>");
    ReseauUDP::SendUDPONAIR(true);
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("FrmSetup:SendUDPONAIR"));
    // The send line is written even though the send fails and is reported.
    EXPECT_EQ(Journal().filter("UDP: Send:").size(), 1);
}

TEST_F(EnvoisTest, TheMenuEntrySwitchesTheOnAirInformationAndKeepsIt) {
    // The starting value is set here because the entry inverts whatever it finds: false gives True
    // in the file, and the second call False.
    PbBSendInfoOnAirPulsaires = false;
    FrmMain::CommandeMenu("Mnu01_InfosOnAir");
    EXPECT_TRUE(PbBSendInfoOnAirPulsaires);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "SendInfoONAIR", ""), "True");
    FrmMain::CommandeMenu("Mnu01_InfosOnAir");
    EXPECT_FALSE(PbBSendInfoOnAirPulsaires);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "SendInfoONAIR", ""), "False");
}

} // namespace
