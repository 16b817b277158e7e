// The RAMI console against a fake console (a Qt TCP server and a UDP responder on loopback, the link's
// discovery address and ports set to them): the connect event's frames and its one discovery, the
// lamp frames, presses by table, the state machine's hooks, the shutdown, and the mended cases.

#include "carts/tableur_cartouches.h"
#include "fixture_contacts.h"
#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_fichier.h"
#include "gpio/console_rami.h"
#include "gpio/contacts.h"
#include "main_window/fermeture_console.h"
#include "network/arrivees_demarrage.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "station/etat_fenetre_principale.h"
#include "support/lignes_log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <iostream>
#include <memory>
#include <random>

namespace {

// The console's discovery side: records the datagrams it receives.
class RepondeurUdp : public QObject {
public:
    explicit RepondeurUdp(const QString& adresse) {
        socket.bind(QHostAddress(adresse), 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                recus << d.data();
                portExpediteur = d.senderPort();
            }
        });
    }
    // To `portLien`, or else to the port the link's last discovery came from.
    void Repond(const QByteArray& texte) {
        socket.writeDatagram(texte, QHostAddress(QStringLiteral("127.0.0.1")),
                             static_cast<quint16>(portLien != 0 ? portLien : portExpediteur));
    }
    QUdpSocket socket;
    QList<QByteArray> recus;
    int portExpediteur = 0;
    int portLien = 0;
};

QByteArray Trame(int colonne, int ligne, bool allumee) {
    QByteArray t(3, '\0');
    t[0] = static_cast<char>(0x80 + colonne);
    t[1] = static_cast<char>(ligne * 16 + (allumee ? 1 : 0));
    t[2] = 0x21;
    return t;
}

QByteArray TramesConnexion(const QSet<QString>& allumees = {}) {
    QByteArray t;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 8; ++r)
            t += Trame(c, r, allumees.contains(QString(QChar(u'A' + c - 1)) + QString::number(r)));
    return t;
}

class ConsoleRAMITest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        console = std::make_unique<PairTcp>();
        repondeur = std::make_unique<RepondeurUdp>(QStringLiteral("127.0.0.2"));
        Gpio::ConsoleRAMI::Parametres p;
        p.adresseDecouverte = QStringLiteral("127.0.0.2");
        // Port 0: the system gives the discovery a port of its own, which the responder answers.
        p.portDecouverteLocal = 0;
        p.portDecouverteDistant = repondeur->socket.localPort();
        p.portConsole = console->Port();
        Rami().DefinitParametres(p);
        FrmSetup& s = ::Setup();
        s.TexteRAMICartII[0].DefinitTexte(QStringLiteral("127.0.0.2"));
        s.TexteRAMICartII[1].DefinitTexte(console->PortTexte());
        s.CheckRAMICART[0].DefinitValeur(1);
    }
    void TearDown() override {
        repondeur.reset();
        console.reset();
        ContactsTest::TearDown();
    }
    Gpio::ConsoleRAMI& Rami() { return gpio->RAMI(); }
    void Connecte() {
        const int avant = static_cast<int>(repondeur->recus.size());
        ::Setup().CommandRAMICartII_Click(0);
        ASSERT_TRUE(JusquaTcp([&] { return Rami().RAMIConnecte() && repondeur->recus.size() > avant; }));
        ASSERT_TRUE(console->AttendTaille(96));
    }
    // Writes bytes as the console and lets the link read them.
    void Presse(const QByteArray& octets) {
        console->Envoie(octets);
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
    }
    void AttendFrames(qsizetype taille) { ASSERT_TRUE(console->AttendTaille(taille)); }
    int Etat(int cartouche) const { return Cellule(cartouche, ColCart::Etat).toInt(); }

    std::unique_ptr<PairTcp> console;
    std::unique_ptr<RepondeurUdp> repondeur;
};

TEST_F(ConsoleRAMITest, LaConnexionEnvoieLesTrenteDeuxTramesPuisUneDecouverte) {
    Connecte();
    EXPECT_EQ(console->recu, TramesConnexion());
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(repondeur->recus.size(), 1);
    EXPECT_EQ(repondeur->recus[0], QByteArray("Discovery: Who is out there?"));
    EXPECT_EQ(LogAvec("RAMI: CART:"),
              (QStringList{"RAMI: CART: Connecting to 127.0.0.2:" + console->PortTexte(),
                           "RAMI: CART: Connected"}));
    EXPECT_TRUE(::Setup().CheckComportement[0].Cochee());
    EXPECT_EQ(::Setup().CmdRAMICol[3][7].Caption(), QStringLiteral("D8"));
}

TEST_F(ConsoleRAMITest, LesTramesA1EtD8) {
    Connecte();
    console->recu.clear();
    Rami().Change_Button(1, 1);
    Rami().Data_SendedAction(1, 1);
    Rami().Data_SendedAction(4, 8);
    Rami().Change_Button(4, 8);
    Rami().Data_SendedAction(4, 8);
    Rami().Change_Button(1, 1);
    Rami().Data_SendedAction(1, 1);
    AttendFrames(12);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 11 21 84 80 21 84 81 21 81 10 21"));
}

struct CasPression {
    const char* nom;
    int etatAvant; // cart 0 (A1): -1 not loaded
    bool lampeAvant;
    const char* trames; // hex
    int etatApres;
    QStringList logs;
};

void PrintTo(const CasPression& c, std::ostream* os) {
    *os << c.nom;
}

const CasPression kPressions[] = {
    {"EteinteChargee", 1, false, "81 11 21", 3, {}},
    {"EteinteJouee", 4, false, "81 11 21", 3, {}},
    {"EteinteArmee", 2, false, "81 11 21", 3, {}},
    {"EteinteVide", -1, false, "81 11 21 81 10 21", 0, {"RAMI: Cart A1 empty"}},
    {"AllumeeOnAir", 3, true, "81 10 21", 1, {}},
};

class PressionRAMI : public ConsoleRAMITest, public ::testing::WithParamInterface<CasPression> {};

TEST_P(PressionRAMI, UnePressionDonneLesTramesEtLEtat) {
    const CasPression& c = GetParam();
    if (c.etatAvant >= 0) Prepare(0, c.etatAvant);
    Connecte();
    ASSERT_EQ(Rami().LampeAllumee(1, 1), c.lampeAvant) << "the lamps follow the carts at the connection";
    console->recu.clear();
    ListeLog().Vide();
    Presse(QByteArray::fromHex("811021"));
    const QByteArray attendu = QByteArray::fromHex(QByteArray(c.trames).replace(' ', ""));
    AttendFrames(attendu.size());
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console->recu.toHex(' '), QByteArray(c.trames));
    EXPECT_EQ(Etat(0), c.etatApres);
    EXPECT_EQ(LogAvec("RAMI: Cart"), c.logs);
}

INSTANTIATE_TEST_SUITE_P(RAMI, PressionRAMI, ::testing::ValuesIn(kPressions),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(ConsoleRAMITest, UneLampeAllumeeSurUnCartQuiNeJouePasSEteint) {
    Prepare(2, 1); // A3
    Connecte();
    Rami().Change_Button(1, 3);
    console->recu.clear();
    ListeLog().Vide();
    Presse(QByteArray::fromHex("813021"));
    AttendFrames(3);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 30 21"));
    EXPECT_EQ(Etat(2), 1);
    EXPECT_EQ(LogAvec("RAMI: Cart"), QStringList{"RAMI: Cart A3 not On Air"});
}

// A console stuck in a loop: 20 000 presses of C3, which holds no cart, in two bursts a second of the
// program's clock apart. The lines they cause count against the console as a UDP peer's do: in each
// second its first lines, then one summary; every press is still answered.
TEST_F(ConsoleRAMITest, VingtMillePressionsNAjoutentQueQuelquesKiloOctetsAuLog) {
    Connecte();
    horloge.pasParCession = 0;
    console->recu.clear();
    ListeLog().Vide();
    constexpr int Rafales = 2, ParRafale = 10000;
    for (int rafale = 0; rafale < Rafales; ++rafale) {
        QByteArray texte;
        for (int i = 0; i < ParRafale; ++i)
            texte += QByteArray::fromHex("833021");
        console->Envoie(texte);
        // Each press lights the lamp, then puts it out: two frames.
        AttendFrames(qsizetype(rafale + 1) * ParRafale * 6);
        horloge.Avance(1000);
    }
    TraceLogEnAttente();
    const qsizetype octets = OctetsLignesLog();
    std::cout << Rafales * ParRafale << " console presses: log growth " << octets << " bytes in "
              << ListeLog().NbItems() << " lines\n";
    EXPECT_EQ(LogAvec("RAMI: Cart C3 empty").size(), Rafales * LignesParSecondeExpediteur);
    EXPECT_EQ(
        LogAvec("Log: "),
        QStringList(Rafales, "Log: 9 800 more lines from 127.0.0.2 not logged in one second: RAMI: Cart C"));
}

TEST_F(ConsoleRAMITest, UnBoutonAllumeSansCartEnOnAirSEteint) {
    Connecte();
    console->recu.clear();
    // C3 (cart 18) holds nothing on air: a press lights it, the empty cart puts it out.
    ::Setup().CmdRAMICol[2][2].Clique();
    AttendFrames(6);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("83 31 21 83 30 21"));
    EXPECT_EQ(::Setup().CmdRAMICol[2][2].Image(), ControleBoutonLampe::ImageEteinte);
}

TEST_F(ConsoleRAMITest, UnCartLanceALaSourisAllumeSaLampeEtSaFinLEteint) {
    Prepare(1, 2);
    Connecte();
    console->recu.clear();
    ASSERT_TRUE(Machine::CartoucheONAIR_On(1, -1, -1, false, "Test"));
    AttendFrames(3);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 21 21"));
    EXPECT_TRUE(Rami().LampeAllumee(1, 2));
    EXPECT_EQ(::Setup().CmdRAMICol[0][1].Image(), ControleBoutonLampe::ImageAllumee);
    Machine::CartoucheONAIR_Off(1, 0, -1, 0, false, "Test");
    AttendFrames(6);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 21 21 81 20 21"));
    EXPECT_FALSE(Rami().LampeAllumee(1, 2));
}

// An arming failure after another button's press: only the failing cart's own lamp goes out, and the
// cart that the last press started plays on.
TEST_F(ConsoleRAMITest, UnEchecDArmementApresUnePressionNEteintQueSaPropreLampe) {
    Prepare(0, 1);
    Charge(2, QStringLiteral("00000002"), QStringLiteral("C:\\Sons\\absent.wav"), 3000);
    Connecte();
    Presse(QByteArray::fromHex("811021"));
    ASSERT_TRUE(JusquaTcp([&] { return Etat(0) == 3; })) << "A1 pressed: armed and started";
    // A3's lamp lit without its press action, as a console that lit it before would leave it.
    Rami().Change_Button(1, 3);
    ASSERT_TRUE(Rami().LampeAllumee(1, 3));
    console->recu.clear();
    EXPECT_EQ(Machine::CartoucheArmer(3, 2, -1, true), 0);
    AttendFrames(3);
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 30 21")) << "A3 put out, nothing else sent";
    EXPECT_FALSE(Rami().LampeAllumee(1, 3));
    EXPECT_TRUE(Rami().LampeAllumee(1, 1));
    EXPECT_EQ(Etat(0), 3) << "the last pressed button's cart is not stopped";
    EXPECT_EQ(Etat(2), 1);
}

TEST_F(ConsoleRAMITest, ZeroZeroRenvoieChaqueLampeAllumee) {
    Prepare(0, 3);
    Connecte();
    console->recu.clear();
    ListeLog().Vide();
    Presse(QByteArray::fromHex("800021"));
    AttendFrames(3);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 11 21"));
    EXPECT_EQ(LogAvec("RAMI: Cart"), QStringList{"RAMI: Cart A1 already playing"});
    EXPECT_EQ(Etat(0), 3);
}

TEST_F(ConsoleRAMITest, LaFermetureEteintChaqueLampeAllumee) {
    Prepare(0, 3);
    Connecte();
    Rami().Change_Button(2, 4); // B4: lit, no cart on air
    console->recu.clear();
    ListeLog().Vide();
    Procedure p(QStringLiteral("Test:Fermeture"));
    EteintConsoleRAMI(p);
    AttendFrames(6);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 10 21 82 40 21"));
    EXPECT_NE(Etat(0), 3) << "stopped";
    EXPECT_EQ(LogAvec("RAMI: Cart"), QStringList{"RAMI: Cart B4 not On Air"});
    EXPECT_FALSE(Rami().LampeAllumee(1, 1));
    EXPECT_FALSE(Rami().LampeAllumee(2, 4));
}

TEST_F(ConsoleRAMITest, UnEvenementEnDeuxLecturesEstDecode) {
    Prepare(0, 1);
    Connecte();
    console->recu.clear();
    Presse(QByteArray::fromHex("81"));
    EXPECT_EQ(Etat(0), 1);
    Presse(QByteArray::fromHex("1021"));
    AttendFrames(3);
    EXPECT_EQ(console->recu.toHex(' '), QByteArray("81 11 21"));
    EXPECT_EQ(Etat(0), 3);
}

TEST_F(ConsoleRAMITest, UnePressionLigneHuitNAgitPasSurA2) {
    Prepare(1, 1); // A2
    Connecte();
    console->recu.clear();
    Presse(QByteArray::fromHex("848121"));
    AttendFrames(6);
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Etat(1), 1);
    EXPECT_FALSE(Rami().LampeAllumee(1, 2));
    EXPECT_TRUE(Rami().LampeAllumee(4, 8) == false) << "D8 has no cart: empty, its lamp goes out";
    EXPECT_EQ(console->recu.left(3).toHex(' '), QByteArray("84 81 21"));
}

TEST_F(ConsoleRAMITest, UneReponseDUneAutreAdresseEstIgnoree) {
    Connecte();
    RepondeurUdp intrus(QStringLiteral("127.0.0.3"));
    intrus.portLien = repondeur->portExpediteur;
    ListeLog().Vide();
    intrus.Repond("GTC112 console");
    ASSERT_TRUE(JusquaTcp([&] { return !LogAvec("Discovery reply ignored").isEmpty(); }));
    EXPECT_EQ(LogAvec("Discovery reply ignored"),
              QStringList{"RAMI: CART: Discovery reply ignored from 127.0.0.3"});
    EXPECT_EQ(console->connexions, 1);
}

TEST_F(ConsoleRAMITest, UneReponseDeLaConsoleDejaConnecteeNeReconnectePas) {
    Connecte();
    repondeur->Repond("gtc112 lower case");
    repondeur->Repond("GTC112 console");
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console->connexions, 1);
    EXPECT_EQ(repondeur->recus.size(), 1) << "no new connect event, no new discovery";
}

TEST_F(ConsoleRAMITest, UneReponseDeLaConsoleReconnecteSurSonPort) {
    Connecte();
    ::Setup().CommandRAMICartII_Click(1);
    EXPECT_FALSE(Rami().RAMIConnecte());
    repondeur->Repond("GTC112 console");
    ASSERT_TRUE(JusquaTcp([&] { return Rami().RAMIConnecte(); }));
    EXPECT_EQ(console->connexions, 2);
    EXPECT_EQ(Rami().AdresseRAMI(), QStringLiteral("127.0.0.2"));
}

TEST_F(ConsoleRAMITest, UneReconnexionNeRelancePasUnCartFiniEntreTemps) {
    Prepare(0, 1);
    Connecte();
    Presse(QByteArray::fromHex("811021"));
    ASSERT_EQ(Etat(0), 3);
    ::Setup().CommandRAMICartII_Click(1);
    Machine::CartoucheONAIR_Off(0, 0, -1, 0, false, "Test");
    ASSERT_NE(Etat(0), 3);
    EXPECT_TRUE(Rami().LampeAllumee(1, 1)) << "the lamps do not move while the link is down";
    console->recu.clear();
    Connecte();
    EXPECT_EQ(console->recu.left(3).toHex(' '), QByteArray("81 10 21"));
    EXPECT_NE(Etat(0), 3);
}

TEST_F(ConsoleRAMITest, UneConnexionPendantQuUnCartJoueNeLArretePas) {
    Prepare(0, 3);
    Prepare(8, 3);
    Connecte();
    EXPECT_EQ(console->recu, TramesConnexion({"A1", "B1"}));
    EXPECT_EQ(Etat(0), 3);
    EXPECT_EQ(Etat(8), 3);
    EXPECT_EQ(::Setup().CmdRAMICol[1][0].Image(), ControleBoutonLampe::ImageAllumee);
    EXPECT_EQ(::Setup().CmdRAMICol[1][1].Image(), ControleBoutonLampe::ImageEteinte);
}

TEST_F(ConsoleRAMITest, HorsConnexionRienNeSePasse) {
    Prepare(0, 1);
    ::Setup().CmdRAMICol[0][0].Clique();
    EXPECT_EQ(Etat(0), 1);
    EXPECT_FALSE(Rami().LampeAllumee(1, 1));
    Rami().Data_Recepted(0x81, 0x10);
    EXPECT_EQ(Etat(0), 1);
}

TEST_F(ConsoleRAMITest, DesBoutonsHorsGrilleNEnvoientRien) {
    Connecte();
    console->recu.clear();
    Rami().Change_Button(5, 1);
    Rami().Data_Sended(5, 1);
    Rami().Data_Sended(1, 9);
    Rami().Data_Sended(0, 3);
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(console->recu.isEmpty());
    EXPECT_FALSE(Rami().LampeAllumee(5, 1));
}

// The console off when "Connecter" is pressed (as at a start-up with "Actif" ticked): the refusal leaves
// the socket in its error state, and the next "Connecter", once the console listens, connects.
TEST_F(ConsoleRAMITest, ConnecterApresUneConnexionRefuseeConnecte) {
    console->Arrete();
    ::Setup().CommandRAMICartII_Click(0);
    ASSERT_TRUE(JusquaTcp([&] { return Rami().SocketTCP().State() == 9; })) << "the refusal";
    EXPECT_FALSE(Rami().RAMIConnecte());
    ASSERT_TRUE(console->Reprend());
    Connecte();
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "no box";
    EXPECT_EQ(console->connexions, 1);
    EXPECT_EQ(console->recu, TramesConnexion());
    const QString cible = "RAMI: CART: Connecting to 127.0.0.2:" + console->PortTexte();
    EXPECT_EQ(LogAvec("RAMI: CART:"), (QStringList{cible, cible, "RAMI: CART: Connected"}));
}

// A second press while the first attempt is under way leaves that attempt alone.
TEST_F(ConsoleRAMITest, ConnecterPendantUneConnexionLaLaisseSeFaire) {
    ::Setup().CommandRAMICartII_Click(0);
    Connecte();
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(LogAvec("already Connecting").size(), 1);
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console->connexions, 1);
}

TEST_F(ConsoleRAMITest, DejaConnecteEstDit) {
    Connecte();
    ::Setup().CommandRAMICartII_Click(0);
    EXPECT_EQ(LogAvec("already Connected").size(), 1);
}

TEST_F(ConsoleRAMITest, DecocherActifDeconnecte) {
    Connecte();
    ::Setup().CheckRAMICART[0].DefinitValeur(0);
    EXPECT_FALSE(Rami().RAMIConnecte());
    EXPECT_FALSE(::Setup().CmdRAMICol[0][0].Active());
    EXPECT_EQ(LogAvec("RAMI: CART: Connection Closed").size(), 1);
}

} // namespace

namespace {

// A seeded stream of random bytes from the console: the scan reads no lamp outside the grid and the
// link stays up.
TEST_F(ConsoleRAMITest, UnFluxAleatoireNeFaitPasTomberLeLien) {
    Connecte();
    std::mt19937 alea(20261217);
    for (int n = 0; n < 200; ++n) {
        QByteArray morceau;
        const int taille = static_cast<int>(alea() % 12);
        for (int k = 0; k < taille; ++k)
            morceau += static_cast<char>(0x80 | (alea() % 256));
        console->Envoie(morceau);
        if (n % 10 == 0) QCoreApplication::processEvents();
    }
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(Rami().RAMIConnecte());
}

} // namespace

namespace {

// A button pressed while the program starts waits for the end of the start-up, in order with the
// contacts that come with it: the press starts A1, then a stop pulse of the same pipe stops it. Run the
// other way round, the stop would find nothing on air and A1 would stay there.
TEST_F(ConsoleRAMITest, UnePressionPendantLeDemarrageAttendSaFinDansLOrdreDesContacts) {
    Prepare(0, 1);
    EntreesGPIOAxia[2] = EntreeGPIO{3, 0};
    Connecte();
    console->recu.clear();
    DemarrageTermine = false;
    Presse(QByteArray::fromHex("811021"));
    Gpio::ContactRecuAxia(0, 2);
    EXPECT_EQ(Etat(0), 1) << "nothing acts before the wall exists";
    EXPECT_FALSE(Rami().LampeAllumee(1, 1));
    EXPECT_TRUE(console->recu.isEmpty());
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 2);
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(LogAvec("Receipt on Axia: Stop cart #0").size(), 1) << "the stop found A1 on air";
    EXPECT_NE(Etat(0), 3);
    EXPECT_FALSE(Rami().LampeAllumee(1, 1)) << "its lamp went out with it";
}

// A press that waited is carried out only if the console is still connected when the start-up ends.
TEST_F(ConsoleRAMITest, UnePressionEnAttenteDUneConsoleDeconnecteeNeFaitRien) {
    Prepare(0, 1);
    Connecte();
    DemarrageTermine = false;
    Presse(QByteArray::fromHex("811021"));
    ASSERT_EQ(ArriveesDemarrageEnAttente(), 1);
    ::Setup().CommandRAMICartII_Click(1);
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    EXPECT_EQ(Etat(0), 1);
}

} // namespace
