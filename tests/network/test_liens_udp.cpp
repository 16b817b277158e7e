// The links of the settings' network page: EnvoiUDP and the "Envoyer" buttons, the receive switches,
// the page's start-up step; and what the links do with what arrives: the accepted peers, the escaped
// log, the probe's answer, the error events and the planning replies.

#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/log_fichier.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "network/boites_arrivee.h"
#include "network/doublure_commandes.h"
#include "network/envois_statut.h"
#include "network/fixture_reseau.h"
#include "network/liens_udp.h"
#include "network/postes_autorises.h"
#include "settings/voisins_setup.h"
#include "wall/voisins_mur.h"

#include <QDir>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace {

// Drives the settings controls and the window's sockets over loopback addresses, then checks three
// outcomes: what a peer received, what was logged or shown in a box, and what state the controls
// and sockets were left in. Most tests set a link up with Cible or Ecoute, clear the log and
// SetupModifie, act, and wait with Attend or Jusqua because datagrams and socket events arrive
// later. Absence is proved by order: a datagram that must count is sent after those that must not.
// This fixture adds nothing to ReseauTest; ReceptionTest, further down, also records the commands
// that incoming text sets off.
class LiensTest : public ReseauTest {};

TEST_F(LiensTest, SilentReturnsSendNothingAndLogNothing) {
    PairUdp pair;
    const QString port = pair.PortTexte();
    struct Silence {
        const char* adresse;
        QString port;
        const char* texte;
    };
    const Silence cas[] = {
        {"", port, "x"},          {"   ", port, "x"},
        {"127.0.0.1", port, "x"}, {" 127.0.0.1  ", port, "x"},
        {"127.0.0.2", "", "x"},   {"127.0.0.2", "  ", "x"},
        {"127.0.0.2", port, ""},  {"127.0.0.2", port, "    "},
    };
    // Both modes are needed because an automatic send normally empties the text box. Here the text
    // must survive in both, so the early return has to come before the emptying.
    for (const bool manuel : {true, false})
        for (const Silence& c : cas) {
            Cible(0, c.adresse, c.port, c.texte);
            // Cleared after Cible, which fills the link's boxes, so that the checks below see only
            // what EnvoiUDP itself changes.
            s().SetupModifie = false;
            ListeLog().Vide();
            EnvoiUDP(0, manuel);
            EXPECT_TRUE(TextesLog().isEmpty()) << c.adresse << "|" << c.port.toStdString() << "|" << c.texte;
            EXPECT_EQ(s().TexteUDPSend[0].Texte(), QString::fromLatin1(c.texte));
            EXPECT_FALSE(s().SetupModifie);
        }
    // This valid send closes the sequence: a datagram that had slipped out to the pair earlier
    // would be in its list ahead of "after".
    Cible(0, "127.0.0.2", port, "after");
    EnvoiUDP(0, true);
    ASSERT_TRUE(pair.Attend(1));
    Vide();
    EXPECT_EQ(pair.Textes(), QStringList{"after"}) << "nothing went out before";
    EXPECT_TRUE(Questions().isEmpty());
}

TEST_F(LiensTest, AManualSendKeepsItsTextAndAnAutomaticOneEmptiesIt) {
    PairUdp pair;
    // The port box holds digits followed by "abc". The datagram still reaches the pair, so the
    // leading digits are what counts, while the log line below shows the port as typed.
    Cible(1, "127.0.0.2", pair.PortTexte() + "abc", " hello ");
    s().SetupModifie = false;
    Voisin<LiensReseau>().BtnUDPSend_Click(1);
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{" hello "}) << "sent as typed";
    EXPECT_EQ(s().TexteUDPSend[1].Texte(), " hello ");
    EXPECT_FALSE(s().SetupModifie);
    // The outer spaces of " hello " go out in the datagram but are not doubled up in the log,
    // which has one space on each side of the word.
    EXPECT_EQ(Lignes("UDP: Send Data:"), QStringList{"UDP: Send Data: hello |To: 127.0.0.2:" +
                                                     pair.PortTexte() + "abc |SocketRAMITCP: 1"});
    // The same link again, now as an automatic send: the text is emptied once sent, and that
    // change marks the settings as modified, which the manual send did not.
    EnvoiUDP(1, false);
    ASSERT_TRUE(pair.Attend(2));
    EXPECT_TRUE(s().TexteUDPSend[1].Texte().isEmpty());
    EXPECT_TRUE(s().SetupModifie);
    // Equal senders mean that the second send reused the open socket. A new socket could have a
    // new local port, and replies to the first send would then be lost.
    EXPECT_EQ(pair.expediteurs[0], pair.expediteurs[1]) << "both from link 1's socket";
    // The completion line comes from a later socket event, so it has to be waited for instead of
    // being read straight after EnvoiUDP.
    ASSERT_TRUE(Jusqua([] { return !Lignes("UDP: Send complete").isEmpty(); }));
    EXPECT_EQ(Lignes("UDP: Send complete").first(), "UDP: Send complete |SocketRAMITCP: 1");
}

TEST_F(LiensTest, AHostNameAndAnotherLoopbackAddressAreSentTo) {
    PairUdp ici("127.0.0.1");
    Cible(0, "localhost", ici.PortTexte(), "by name");
    EnvoiUDP(0, true);
    ASSERT_TRUE(ici.Attend(1));
    EXPECT_EQ(ici.Textes(), QStringList{"by name"});
}

TEST_F(LiensTest, AFailedSendIsReportedInABoxWhenManualInAFramedLineOtherwise) {
    // 70000 is above 65535, the highest UDP port, so the send fails at once and needs no
    // unreachable peer.
    Cible(0, "127.0.0.2", "70000", "x");
    EnvoiUDP(0, true);
    EXPECT_EQ(Questions(), QStringList{"Err: 10014: Invalid argument |L: 40\n |FrmSetup:EnvoiUDP"});
    EXPECT_EQ(Dialogues_().questions.first().style, BoutonsMsg::Information | BoutonsMsg::PremierPlan);
    // The "Send Data" line is written even though the send failed, so that line alone does not
    // prove that a datagram left.
    EXPECT_EQ(TextesLog(), QStringList{"UDP: Send Data: x |To: 127.0.0.2:70000 |SocketRAMITCP: 0"});
    EXPECT_EQ(s().TexteUDPSend[0].Texte(), "x");
    ListeLog().Vide();
    EnvoiUDP(0, false);
    const QString erreur = "Err: 10014: Invalid argument |L: 40";
    // The automatic mode puts the error in the log between two rows of "=" as long as the message
    // itself, ahead of the "Send Data" line.
    EXPECT_EQ(TextesLog(), QStringList({QString(erreur.size(), u'='), erreur, QString(erreur.size(), u'='),
                                        "UDP: Send Data: x |To: 127.0.0.2:70000 |SocketRAMITCP: 0"}));
    // A failed automatic send empties the text just as a successful one does, so the text is not
    // kept for another try.
    EXPECT_TRUE(s().TexteUDPSend[0].Texte().isEmpty());
    // Still the single box from the manual send: the automatic one must not open a dialogue.
    EXPECT_EQ(Dialogues_().questions.size(), 1);
}

TEST_F(LiensTest, TickingActivateBindsTheLinkAndGreysItsBoxesClearingReleasesIt) {
    s().SetupModifie = false;
    const int port = Ecoute(2);
    EXPECT_EQ(f().SocketUDP[2].State(), sockets::EtatSocket::Ouvert);
    EXPECT_EQ(f().SocketUDP[2].LocalPort(), port);
    // The source boxes are inactive while the link is bound. When the bind is not made, as in the
    // next two tests, they stay active so that the values can be corrected.
    EXPECT_FALSE(s().TexteUDPIPSource[2].Active());
    EXPECT_FALSE(s().TexteUDPPortSource[2].Active());
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_EQ(Lignes("UDP: Link 2 accepts:").size(), 1);
    s().CheckReseau[2].DefinitValeur(0);
    EXPECT_EQ(f().SocketUDP[2].State(), sockets::EtatSocket::Ferme);
    EXPECT_TRUE(s().TexteUDPIPSource[2].Active());
    EXPECT_TRUE(s().TexteUDPPortSource[2].Active());
}

// The address is checked before the port, and each blank has its own log line. Neither case
// unticks the box, so a ticked box does not mean that the link is listening; the socket's state
// does.
TEST_F(LiensTest, ABlankAddressOrPortLeavesTheBoxTickedAndNothingBound) {
    s().TexteUDPPortSource[0].DefinitTexte("5000");
    s().CheckReseau[0].DefinitValeur(1);
    EXPECT_EQ(TextesLog(), QStringList{"Err: Unable to Check CheckReseau due to IP source is empty"});
    // Unticked first so that the second attempt is again a change from 0 to 1.
    s().CheckReseau[0].DefinitValeur(0);
    ListeLog().Vide();
    s().TexteUDPIPSource[0].DefinitTexte("127.0.0.1");
    s().TexteUDPPortSource[0].DefinitTexte("  ");
    s().CheckReseau[0].DefinitValeur(1);
    EXPECT_EQ(TextesLog(), QStringList{"Err: Unable to Check CheckReseau due to Port source is empty"});
    EXPECT_TRUE(s().CheckReseau[0].Cochee());
    EXPECT_EQ(f().SocketUDP[0].State(), sockets::EtatSocket::Ferme);
    EXPECT_TRUE(s().TexteUDPIPSource[0].Active());
}

TEST_F(LiensTest, ABindToAnAddressNotThisComputersIsReportedLineBoxAndIncident) {
    ASSERT_FALSE(QNetworkInterface::allAddresses().contains(QHostAddress("192.0.2.77")));
    s().TexteUDPIPSource[1].DefinitTexte("192.0.2.77");
    s().TexteUDPPortSource[1].DefinitTexte("5001");
    s().CheckReseau[1].DefinitValeur(1);
    const QString ligne8 = "Err: SocketUDP # 1: Err: 10049 Address not available";
    // Two reports in a fixed order: first a plain line with the address, port and link index, then
    // the framed socket error. Only the plain line also goes to the incidents, as the next check
    // shows.
    EXPECT_EQ(TextesLog(),
              QStringList({"Err: Address not available: 192.0.2.77:5001 |Idx: 1 |FrmSetup:CheckReseau_Click",
                           QString(ligne8.size(), u'='), ligne8, QString(ligne8.size(), u'=')}));
    EXPECT_EQ(TextesIncidents(),
              QStringList{"Err: Address not available: 192.0.2.77:5001 |Idx: 1 |FrmSetup:CheckReseau_Click"});
    EXPECT_EQ(Questions(), QStringList{"Erreur avec le SocketUDP # 1: Err: 10049\r\nAddress not available"});
    EXPECT_EQ(Dialogues_().questions.first().style, BoutonsMsg::Critique | BoutonsMsg::PremierPlan);
    // The tick survives the failure, while the address box stays active and the socket closed.
    EXPECT_TRUE(s().CheckReseau[1].Cochee());
    EXPECT_TRUE(s().TexteUDPIPSource[1].Active());
    EXPECT_EQ(f().SocketUDP[1].State(), sockets::EtatSocket::Ferme);
}

TEST_F(LiensTest, AnyOtherBindFailureGoesToTheCentralReport) {
    PairUdp occupe("127.0.0.1");
    s().TexteUDPIPSource[0].DefinitTexte("127.0.0.1");
    s().TexteUDPPortSource[0].DefinitTexte(occupe.PortTexte());
    s().CheckReseau[0].DefinitValeur(1);
    EXPECT_EQ(Lignes("Err: SocketUDP # 0: Err: 10048 Address in use").size(), 1);
    EXPECT_TRUE(TextesIncidents().join(u'\n').contains("FrmSetup:CheckReseau_Click"));
    EXPECT_EQ(Questions(), QStringList{"Erreur avec le SocketUDP # 0: Err: 10048\r\nAddress in use"});
}

TEST_F(LiensTest, InitUDPShowsThisComputerAndFillsBlankReceiveAddresses) {
    racine.EcritFichier("Lecteurs.ini", "[Lecteurs]\r\nC=C\r\n[Reseau]\r\nAdresseLocale=127.0.0.9\r\n");
    RechargeCarteLecteurs();
    s().TexteUDPIPSource[0].DefinitTexte("");
    s().TexteUDPIPSource[1].DefinitTexte("0.0.0.0");
    s().TexteUDPIPSource[2].DefinitTexte("0.0.0.0 ");
    s().TexteUDPIPSource[3].DefinitTexte("10.1.1.1");
    // Box 2 starts with old text to show that InitUDP empties it, besides writing the name in box
    // 0 and the address in box 1.
    s().TexteComputerNameAdresse[2].DefinitTexte("old");
    Voisin<LiensReseau>().InitUDP();
    EXPECT_EQ(s().TexteComputerNameAdresse[0].Texte(), ComputerName());
    EXPECT_EQ(s().TexteComputerNameAdresse[1].Texte(), "127.0.0.9");
    EXPECT_TRUE(s().TexteComputerNameAdresse[2].Texte().isEmpty());
    EXPECT_EQ(s().TexteUDPIPSource[0].Texte(), "127.0.0.9");
    EXPECT_EQ(s().TexteUDPIPSource[1].Texte(), "127.0.0.9");
    EXPECT_EQ(s().TexteUDPIPSource[2].Texte(), "0.0.0.0 ");
    EXPECT_EQ(s().TexteUDPIPSource[3].Texte(), "10.1.1.1");
}

// ---- What arrives -------------------------------------------------------------------------------

class ReceptionTest : public ReseauTest {
protected:
    void SetUp() override {
        ReseauTest::SetUp();
        InitGeneralTableurCartouches();
        // Commands read from datagrams now go to the double, so the tests can check them without
        // changing the real program state.
        InstalleCommandesReseau(&doublure);
    }
    void TearDown() override {
        // Removed before the base class tears down, because the double is a member of this fixture
        // and the installed pointer must not outlive it.
        InstalleCommandesReseau(nullptr);
        ReseauTest::TearDown();
    }
    // Keeps each command as text, such as "DefinitIndexListeBanques(4)" for <Do:Change><Bank:4>.
    // The tests wait on the size of appels to know that a datagram has been handled.
    CommandesEnregistrees doublure;
};

TEST_F(ReceptionTest, ALinkTakesDatagramsFromItsTargetAndTheNotificationTargetsOnly) {
    PairUdp station("127.0.0.2"), avertie("127.0.0.5"), intrus("127.0.0.4");
    Cible(0, "127.0.0.2", station.PortTexte());
    s().TexteUDPIPCibleAvertir[3].DefinitTexte("127.0.0.5");
    const int port = Ecoute(0);
    EXPECT_EQ(Lignes("UDP: Link 0 accepts:"), QStringList{"UDP: Link 0 accepts: 127.0.0.2, 127.0.0.5"});
    ListeLog().Vide();
    // The intruder sends first, so the commands that follow show its datagrams had their chance
    // and set nothing off. The line break at the end is there to show the escaping: it appears in
    // the log as \x0D\x0A.
    intrus.Envoie("<Do:Play><Cart:A1>\r\n", port);
    intrus.Envoie("<Do:Stop><Cart:A1>", port);
    station.Envoie("<Do:Change><Bank:4>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    avertie.Envoie("<Do:Change><Bank:5>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 2; }));
    EXPECT_EQ(doublure.appels, QStringList({"DefinitIndexListeBanques(4)", "DefinitIndexListeBanques(5)"}));
    // The box holds the last accepted datagram and not a running list.
    EXPECT_EQ(s().TexteUDPDonneeRecues[0].Texte(), "<Do:Change><Bank:5>");
    const QString de = "|From: 127.0.0.4:" + intrus.PortTexte();
    // The second refusal within the minute is counted, not logged.
    EXPECT_EQ(Lignes("UDP: Refused"), QStringList{"UDP: Refused (sender not accepted): link 0 " + de +
                                                  " |Data: <Do:Play><Cart:A1>\\x0D\\x0A"});
    EXPECT_EQ(TextesIncidents().filter("UDP: Refused").size(), 1) << "a sender's first refusal only";
    EXPECT_EQ(Lignes("UDP: <From:"),
              QStringList({"UDP: <From:127.0.0.2:" + station.PortTexte() + "><Do:Change><Bank:4>",
                           "UDP: <From:127.0.0.5:" + avertie.PortTexte() + "><Do:Change><Bank:5>"}));
    EXPECT_EQ(Lignes("UDP: Receipt:").size(), 2);
}

TEST_F(ReceptionTest, TheLinksOwnListReplacesTheUsualPeersEvenEmpty) {
    PairUdp station("127.0.0.2"), autre("127.0.0.4"), ici("127.0.0.1");
    Cible(0, "127.0.0.2", station.PortTexte());
    s().TexteUDPPostesAutorises[0].DefinitTexte("127.0.0.4, 127.0.0.1");
    // Filling the box sets this flag, which tells a list deliberately left empty from one never
    // given. Without it, the empty list further down could not be told from the usual peers.
    EXPECT_TRUE(s().PostesAutorisesDefinis[0]);
    const int port = Ecoute(0);
    station.Envoie("<Do:Change><Bank:1>", port);
    autre.Envoie("<Do:Change><Bank:2>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    ici.Envoie("<Do:Change><Bank:3>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 2; }));
    EXPECT_EQ(doublure.appels, QStringList({"DefinitIndexListeBanques(2)", "DefinitIndexListeBanques(3)"}));
    EXPECT_EQ(Lignes("UDP: Refused").size(), 1);

    s().TexteUDPPostesAutorises[0].DefinitTexte("");
    // A minute later, so that the sender's next refusal has its own line.
    Horloge_().Avance(60000);
    autre.Envoie("<Do:Change><Bank:7>", port);
    ASSERT_TRUE(Jusqua([&] { return Lignes("UDP: Refused").size() == 2; }));
    EXPECT_EQ(doublure.appels.size(), 2) << "an empty list accepts nobody";
}

TEST_F(ReceptionTest, ANamedPeerIsResolvedWhenTheLinkBinds) {
    PairUdp ici("127.0.0.1");
    s().TexteUDPPostesAutorises[1].DefinitTexte("localhost");
    const int port = Ecoute(1);
    ici.Envoie("<Do:Change><Bank:6>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    EXPECT_TRUE(PairsLien(1).contains("127.0.0.1"));
}

TEST_F(ReceptionTest, APeerNamedLaterIsResolvedWhenItsBoxChanges) {
    PairUdp ici("127.0.0.1");
    s().TexteUDPPostesAutorises[1].DefinitTexte("127.0.0.4");
    const int port = Ecoute(1);
    s().TexteUDPPostesAutorises[1].DefinitTexte("localhost");
    // The new name's address may arrive some time after the box changes. A datagram sent before
    // then could be refused, so the test waits for the address to appear among the link's peers.
    ASSERT_TRUE(Jusqua([] { return PairsLien(1).contains("127.0.0.1"); }));
    ici.Envoie("<Do:Change><Bank:6>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
}

// <Do:SendCfg> is answered with three datagrams: a start mark, the size and an end mark.
// ComboNbTranches gives NbCol and ComboNbCartouchesParTranche gives NbLig, so 4 and 8 become
// <NbCol:4><NbLig:8>.
TEST_F(ReceptionTest, TheWallSizeGoesToTheLinksTargetAndTheLinksTextStaysAsItWas) {
    PairUdp station("127.0.0.2");
    Remplit(s().ComboNbTranches, {"1", "2", "3", "4"});
    Remplit(s().ComboNbCartouchesParTranche, {"1", "2", "3", "4", "5", "6", "7", "8"});
    s().ComboNbTranches.DefinitTexte("4");
    s().ComboNbCartouchesParTranche.DefinitTexte("8");
    Cible(0, "127.0.0.2", station.PortTexte(), "<Operator:text>");
    const int port = Ecoute(0);
    s().SetupModifie = false;
    ListeLog().Vide();
    station.Envoie("<Do:SendCfg>", port);
    ASSERT_TRUE(station.Attend(3));
    EXPECT_EQ(station.Textes(), QStringList({"<Cfg:Cart:Start>", "<NbCol:4><NbLig:8>", "<Cfg:Cart:End>"}));
    EXPECT_EQ(station.expediteurs.first(), "127.0.0.1:" + QString::number(port)) << "through link 0's socket";
    // The answer goes out through the link without passing by its text box, so what the operator
    // has typed there is neither sent nor lost, and the settings are not marked as modified.
    EXPECT_EQ(s().TexteUDPSend[0].Texte(), "<Operator:text>");
    EXPECT_FALSE(s().SetupModifie);
    const QString vers = " |To: 127.0.0.2:" + station.PortTexte() + " |SocketRAMITCP: 0";
    EXPECT_EQ(Lignes("UDP: Send Data:"), QStringList({"UDP: Send Data: <Cfg:Cart:Start>" + vers,
                                                      "UDP: Send Data: <NbCol:4><NbLig:8>" + vers,
                                                      "UDP: Send Data: <Cfg:Cart:End>" + vers}));
}

TEST_F(ReceptionTest, AProbeIsAnsweredToItsSenderAndTheLinkIsLeftAsItWas) {
    PairUdp station("127.0.0.2");
    // The target port is 9999 and not the station's own, so an answer that reaches the station
    // must have gone to the address and port the probe came from.
    Cible(0, "127.0.0.2", "9999", "<Operator:text>");
    s().SetupModifie = false;
    const int port = Ecoute(0);
    // Cleared a second time because ticking the link in Ecoute marks the settings as modified.
    s().SetupModifie = false;
    // The probe is recognised in the middle of other text and in lower case, although the answer
    // is written <Info:Ok>.
    station.Envoie("abc<info:test>def", port);
    ASSERT_TRUE(station.Attend(1));
    EXPECT_EQ(station.Textes(), QStringList{"<Info:Ok>"});
    EXPECT_EQ(station.expediteurs.first(), "127.0.0.1:" + QString::number(port))
        << "from the receiving socket";
    EXPECT_EQ(s().TexteUDPIPCible[0].Texte(), "127.0.0.2");
    EXPECT_EQ(s().TexteUDPPortCible[0].Texte(), "9999");
    EXPECT_EQ(s().TexteUDPSend[0].Texte(), "<Operator:text>");
    EXPECT_FALSE(s().SetupModifie);
    EXPECT_EQ(Lignes("UDP: Receipt:"), QStringList{"UDP: Receipt: abc<info:test>def"}) << "also interpreted";
}

TEST_F(ReceptionTest, AControlCharacterOfADatagramNeverStartsALogLineOfItsOwn) {
    racine.CreeDossier("C:\\Logs");
    DossierLog = "C:\\Logs\\";
    PairUdp station("127.0.0.2");
    Cible(0, "127.0.0.2", station.PortTexte());
    const int port = Ecoute(0);
    // The text imitates the start of a log line after each line break. Written raw, it would give
    // lines in the file that look like the program's own.
    station.Envoie("<Info:Foo\r\n12:00:00:000 : : : :forged line>\r\n12:00:00:000 : : : :forged too", port);
    ASSERT_TRUE(Jusqua([&] { return !Lignes("UDP: Unknow info:").isEmpty(); }));
    QString rien;
    // Brings the pending log to the file, since the test reads the lines back from disk, where a
    // raw line break would do its harm.
    TraceLogForce(rien);
    QStringList lignes;
    // Every file in the folder is read, so the test does not depend on how the log file is named.
    for (const QFileInfo& fichier : QDir(racine.Natif("C:\\Logs")).entryInfoList(QDir::Files))
        lignes += QString::fromLatin1(racine.LitFichier("C:\\Logs\\" + fichier.fileName())).split("\r\n");
    ASSERT_FALSE(lignes.isEmpty());
    const QStringList forgees = lignes.filter("forged");
    // The one datagram is logged three times. In each of them the whole text must stay on a single
    // line, with its "UDP: " prefix and its breaks escaped; a raw break would leave a piece
    // without the prefix.
    EXPECT_EQ(forgees.size(), 3) << forgees.join('\n').toStdString();
    for (const QString& l : forgees) {
        EXPECT_TRUE(l.contains("UDP: ")) << l.toStdString();
        EXPECT_TRUE(l.contains("\\x0D\\x0A")) << l.toStdString();
    }
}

// On Windows a UDP socket can report 10054 because an earlier send met a closed port, which says
// nothing about its ability to receive. The link therefore returns to listening on the same
// address and port, and the station can go on using it.
TEST_F(ReceptionTest, AnErrorEventOnAListeningLinkLeavesItListening) {
    PairUdp station("127.0.0.2");
    Cible(0, "127.0.0.2", station.PortTexte());
    const int port = Ecoute(0);
    ListeLog().Vide();
    f().SocketUDP[0].DeclencheErreur(10054, "Connection reset by peer");
    const QString ligne = "UDP: Err: SocketRAMITCP # 0: Err: 10054 Connection reset by peer |SocketUDP";
    ASSERT_GE(TextesLog().size(), 3);
    // Only the first three lines are compared, because the line about listening again follows the
    // frame.
    EXPECT_EQ(TextesLog().mid(0, 3),
              QStringList({QString(ligne.size(), u'='), ligne, QString(ligne.size(), u'=')}));
    EXPECT_EQ(Lignes("UDP: SocketUDP # 0 listens again on"),
              QStringList{"UDP: SocketUDP # 0 listens again on 127.0.0.1:" + QString::number(port)});
    EXPECT_EQ(f().SocketUDP[0].State(), sockets::EtatSocket::Ouvert);
    EXPECT_TRUE(f().Ecoute(0));
    station.Envoie("<Do:Change><Bank:8>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
}

// Link 4 was opened by a send and not by a tick, so there is no listening to restore: the error
// closes the socket and no "listens again" line appears.
TEST_F(ReceptionTest, AnErrorEventOnASendingSocketClosesIt) {
    PairUdp station("127.0.0.2");
    Cible(4, "127.0.0.2", station.PortTexte(), "x");
    EnvoiUDP(4, true);
    EXPECT_EQ(f().SocketUDP[4].State(), sockets::EtatSocket::Ouvert);
    f().SocketUDP[4].DeclencheErreur(10054, "Connection reset by peer");
    EXPECT_EQ(f().SocketUDP[4].State(), sockets::EtatSocket::Ferme);
    EXPECT_TRUE(Lignes("UDP: SocketUDP # 4 listens again").isEmpty());
}

TEST_F(ReceptionTest, LinksFourAndFiveTakeRepliesFromTheirOwnTargetOnly) {
    PairUdp cible("127.0.0.2"), avertie("127.0.0.5");
    s().TexteUDPIPCibleAvertir[0].DefinitTexte("127.0.0.5");
    Cible(4, "127.0.0.2", cible.PortTexte(), "<Hello:4>");
    EnvoiUDP(4, true);
    ASSERT_TRUE(cible.Attend(1));
    // The socket got its local port from the send, so the port can be read only afterwards;
    // replies have to be addressed to it.
    const int port = f().SocketUDP[4].LocalPort();
    avertie.Envoie("<Do:Change><Bank:1>", port);
    cible.Envoie("<Do:Change><Bank:2>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    EXPECT_EQ(doublure.appels, QStringList{"DefinitIndexListeBanques(2)"});
    EXPECT_EQ(Lignes("UDP: Refused").size(), 1);
}

TEST_F(ReceptionTest, PlanningRepliesAreShownWithTheirDelayFromTheNotificationTargetsOnly) {
    PairUdp cible("127.0.0.2"), intrus("127.0.0.4");
    s().TexteUDPIPCibleAvertir[2].DefinitTexte("127.0.0.2");
    s().TexteUDPPortCibleAvertir[2].DefinitTexte(cible.PortTexte());
    Voisin<ReseauMur>().SendDataUDPPlanning("127.0.0.2", cible.PortTexte(), "<Info:Recorded><Song:00000042>");
    ASSERT_TRUE(cible.Attend(1));
    EXPECT_EQ(cible.Textes(), QStringList{"<Info:Recorded><Song:00000042>"});
    const int port = f().SocketUDPPlanning.LocalPort();
    // The start of the delay is moved back 35 ms to get the "Dur: 35 ms" checked below. The exact
    // figure needs a tick count that does not advance while the test waits.
    TickEnvoiTestPlanning = GetTickCount64() - 35;
    intrus.Envoie("<Info:Ok>", port);
    ASSERT_TRUE(Jusqua([&] { return !Lignes("UDP: Refused").isEmpty(); }));
    // The refused reply must leave the box empty; otherwise the wait below would be satisfied by
    // the intruder's text.
    EXPECT_TRUE(s().TexteUDPPortCibleAvertirRetour[0].Texte().isEmpty());
    s().SetupModifie = false;
    cible.Envoie("<Info:Ok>", port);
    ASSERT_TRUE(Jusqua([&] { return !s().TexteUDPPortCibleAvertirRetour[0].Texte().isEmpty(); }));
    EXPECT_EQ(s().TexteUDPPortCibleAvertirRetour[0].Texte(), "<Info:Ok> Dur: 35 ms");
    EXPECT_FALSE(s().SetupModifie) << "the reply box marks nothing";
    EXPECT_EQ(Lignes("UDP: Refused").first(),
              "UDP: Refused (sender not accepted): planning |From: 127.0.0.4:" + intrus.PortTexte() +
                  " |Data: <Info:Ok>");
}

// Four spaces from an accepted peer leave no "From" line and no command. The valid datagram sent
// after them shows when they have been passed over, so one "From" line in all is the proof.
TEST_F(ReceptionTest, ABlankDatagramDoesNothingAtAll) {
    PairUdp station("127.0.0.2");
    Cible(0, "127.0.0.2", station.PortTexte());
    const int port = Ecoute(0);
    ListeLog().Vide();
    station.Envoie("    ", port);
    station.Envoie("<Do:Change><Bank:1>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    EXPECT_EQ(Lignes("UDP: <From:").size(), 1);
}

TEST_F(ReceptionTest, APlanningErrorEventIsFramedAndClosesTheSocketWhichTheNextSendOpensAgain) {
    PairUdp cible("127.0.0.2");
    Voisin<ReseauMur>().SendDataUDPPlanning("127.0.0.2", cible.PortTexte(), "<Info:Recorded><Song:00000001>");
    ASSERT_TRUE(cible.Attend(1));
    ASSERT_EQ(f().SocketUDPPlanning.State(), sockets::EtatSocket::Ouvert);
    ListeLog().Vide();
    f().SocketUDPPlanning.DeclencheErreur(10054, "Connection reset by peer");
    const QString ligne =
        "Err: SocketUDPPlanning UDP: Err: 10054 Connection reset by peer |SocketUDPPlanning";
    EXPECT_EQ(TextesLog(), QStringList({QString(ligne.size(), u'='), ligne, QString(ligne.size(), u'=')}));
    // Unlike a failed bind, this error stays in the log and is not recorded as an incident.
    EXPECT_TRUE(TextesIncidents().isEmpty());
    EXPECT_EQ(f().SocketUDPPlanning.State(), sockets::EtatSocket::Ferme);
    // No explicit reopening is needed: the send finds the socket closed and opens it again, so one
    // error does not stop later planning messages.
    Voisin<ReseauMur>().SendDataUDPPlanning("127.0.0.2", cible.PortTexte(), "<Info:Recorded><Song:00000002>");
    ASSERT_TRUE(cible.Attend(2));
    EXPECT_EQ(cible.Textes().last(), "<Info:Recorded><Song:00000002>");
}

TEST_F(ReceptionTest, TheWindowsUnloadClosesEverySocketUnlessCancelled) {
    PairUdp cible("127.0.0.2");
    Ecoute(0);
    Cible(5, "127.0.0.2", cible.PortTexte(), "x");
    EnvoiUDP(5, true);
    Voisin<ReseauMur>().SendDataUDPPlanning("127.0.0.2", cible.PortTexte(), "y");
    // Both messages are awaited, "x" from link 5 and "y" from the planning socket, so that three
    // sockets of different use are open before the unload.
    ASSERT_TRUE(cible.Attend(2));
    // The argument says that the unload is cancelled. The window stays, so the sockets must keep
    // working.
    f().Form_Unload(true);
    EXPECT_EQ(f().SocketUDP[0].State(), sockets::EtatSocket::Ouvert);
    EXPECT_EQ(f().SocketUDP[5].State(), sockets::EtatSocket::Ouvert);
    EXPECT_EQ(f().SocketUDPPlanning.State(), sockets::EtatSocket::Ouvert);
    ListeLog().Vide();
    f().Form_Unload(false);
    // The loop also covers links that were never opened, so closing has to cope with a socket that
    // is already closed.
    for (const sockets::Winsock& socket : f().SocketUDP)
        EXPECT_EQ(socket.State(), sockets::EtatSocket::Ferme);
    EXPECT_EQ(f().SocketUDPPlanning.State(), sockets::EtatSocket::Ferme);
    EXPECT_FALSE(f().Ecoute(0));
    // Closing on unload must be silent: no "UDP:" line may appear, neither an error nor a return
    // to listening on link 0.
    EXPECT_TRUE(Journal().filter("UDP:").isEmpty()) << Journal().join('\n').toStdString();
}

} // namespace
