// The socket layer against peers that do not use it (plain Qt sockets and a TCP server on loopback):
// every byte value crosses both ways, each datagram raises one event with its sender, the numbered
// errors and states the links rely on.

#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "network/pair_udp.h"
#include "platform/sockets/winsock.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace sockets;

namespace {

int32_t NumeroLeve(const std::function<void()>& appel) {
    try {
        appel();
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

QString TousLesOctets() {
    QByteArray octets;
    for (int b = 0; b < 256; ++b)
        octets.append(static_cast<char>(b));
    return DepuisCp1252(octets);
}

struct Arrivee {
    QString texte;
    QString expediteur;
};

// Records each DataArrival with the datagram it reads.
class Ecouteur {
public:
    explicit Ecouteur(Winsock& s) : socket(s) {
        QObject::connect(&s, &Winsock::DataArrival, &s, [this](qint64) {
            Arrivee a;
            socket.GetData(a.texte);
            a.expediteur = socket.RemoteHostIP() + u':' + QString::number(socket.RemotePort());
            arrivees.push_back(a);
        });
    }
    Winsock& socket;
    std::vector<Arrivee> arrivees;
};

// A UDP socket, closed, on its own local port.
void UdpSurLePort(Winsock& s, int port) {
    s.DefinitProtocol(Protocole::UDP);
    s.DefinitLocalPort(port);
}

// One datagram to the peer, as a link sends it.
void EnvoieA(Winsock& s, const PairUdp& pair, const QString& texte) {
    s.DefinitRemoteHost(pair.Adresse());
    s.DefinitRemotePort(pair.Port());
    s.SendData(texte);
}

TEST(Winsock, EveryByteValueCrossesUdpBothWays) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    s.Bind(0, "127.0.0.1");
    EXPECT_EQ(s.State(), EtatSocket::Ouvert);
    Ecouteur ecoute(s);
    PairUdp pair;
    const QString tous = TousLesOctets();
    s.DefinitRemoteHost(pair.Adresse());
    s.DefinitRemotePort(pair.Port());
    s.SendData(tous);
    ASSERT_TRUE(pair.Attend(1));
    QByteArray attendus;
    for (int b = 0; b < 256; ++b)
        attendus.append(static_cast<char>(b));
    EXPECT_EQ(pair.octets.first(), attendus);

    pair.EnvoieOctets(attendus, s.LocalPort());
    ASSERT_TRUE(Jusqua([&] { return ecoute.arrivees.size() == 1; }));
    EXPECT_EQ(ecoute.arrivees[0].texte, tous);
    EXPECT_EQ(ecoute.arrivees[0].expediteur, pair.Adresse() + u':' + pair.PortTexte());
}

TEST(Winsock, EveryByteValueCrossesTcpBothWays) {
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress("127.0.0.2"), 0));
    QByteArray recus;
    QTcpSocket* pair = nullptr;
    QObject::connect(&serveur, &QTcpServer::newConnection, &serveur, [&] {
        pair = serveur.nextPendingConnection();
        QObject::connect(pair, &QTcpSocket::readyRead, pair, [&] { recus += pair->readAll(); });
    });
    Winsock s;
    int connexions = 0;
    QObject::connect(&s, &Winsock::Connexion, &s, [&] { ++connexions; });
    QString lu;
    QObject::connect(&s, &Winsock::DataArrival, &s, [&](qint64) {
        QString morceau;
        s.GetData(morceau);
        lu += morceau;
    });
    s.Connect("127.0.0.2", serveur.serverPort());
    EXPECT_TRUE(s.State() == EtatSocket::Resolution || s.State() == EtatSocket::Connexion);
    ASSERT_TRUE(Jusqua([&] { return connexions == 1 && pair; }));
    EXPECT_EQ(s.State(), EtatSocket::Connecte);
    EXPECT_EQ(s.RemoteHostIP(), "127.0.0.2");

    QByteArray attendus;
    for (int b = 0; b < 256; ++b)
        attendus.append(static_cast<char>(b));
    s.SendData(TousLesOctets());
    ASSERT_TRUE(Jusqua([&] { return recus.size() >= 256; }));
    EXPECT_EQ(recus, attendus);
    pair->write(attendus);
    ASSERT_TRUE(Jusqua([&] { return lu.size() >= 256; }));
    EXPECT_EQ(lu, TousLesOctets());
}

TEST(Winsock, OneEventPerDatagramWithItsSender) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    s.Bind(0, "127.0.0.1");
    Ecouteur ecoute(s);
    PairUdp a("127.0.0.2"), b("127.0.0.3");
    a.Envoie("<Do:Play><Cart:A1>", s.LocalPort());
    b.Envoie("<Do:Stop><Cart:A1>", s.LocalPort());
    a.Envoie("", s.LocalPort());
    a.Envoie("third", s.LocalPort());
    ASSERT_TRUE(Jusqua([&] { return ecoute.arrivees.size() == 4; }));
    Vide();
    ASSERT_EQ(ecoute.arrivees.size(), 4u);
    QStringList vus;
    for (const Arrivee& r : ecoute.arrivees)
        vus << r.texte + u'@' + r.expediteur;
    vus.sort();
    QStringList attendus{"@" + a.Adresse() + ':' + a.PortTexte(),
                         "<Do:Play><Cart:A1>@" + a.Adresse() + ':' + a.PortTexte(),
                         "<Do:Stop><Cart:A1>@" + b.Adresse() + ':' + b.PortTexte(),
                         "third@" + a.Adresse() + ':' + a.PortTexte()};
    attendus.sort();
    EXPECT_EQ(vus, attendus);
}

TEST(Winsock, ADatagramArrivingWhileAHandlerYieldsIsDeliveredAfterIt) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    s.Bind(0, "127.0.0.1");
    PairUdp pair;
    QStringList ordre;
    QObject::connect(&s, &Winsock::DataArrival, &s, [&](qint64) {
        QString t;
        s.GetData(t);
        ordre << "begin " + t;
        if (t == "first") {
            pair.Envoie("second", s.LocalPort());
            Vide();
        }
        ordre << "end " + t;
    });
    pair.Envoie("first", s.LocalPort());
    ASSERT_TRUE(Jusqua([&] { return ordre.size() == 4; }));
    EXPECT_EQ(ordre, QStringList({"begin first", "end first", "begin second", "end second"}));
}

// Many datagrams waiting at once: all delivered, in order, a bounded number a turn of the event loop
// (a posted event that posts itself again counts the turns).
TEST(Winsock, ABurstIsDeliveredWholeAFewDatagramsATurn) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    s.Bind(0, "127.0.0.1");
    PairUdp pair;
    constexpr int Rafale = 5 * DatagrammesParTour + 3;
    int tour = 0;
    std::map<int, int> parTour;
    QStringList recus;
    QObject::connect(&s, &Winsock::DataArrival, &s, [&](qint64) {
        QString t;
        s.GetData(t);
        recus << t;
        ++parTour[tour];
    });
    std::function<void()> compte = [&] {
        ++tour;
        if (recus.size() < Rafale) QMetaObject::invokeMethod(&s, compte, Qt::QueuedConnection);
    };
    QStringList envoyes;
    for (int i = 0; i < Rafale; ++i) {
        envoyes << QString::number(i);
        pair.Envoie(envoyes.back(), s.LocalPort());
    }
    QMetaObject::invokeMethod(&s, compte, Qt::QueuedConnection);
    ASSERT_TRUE(Jusqua([&] { return recus.size() == Rafale; }));
    EXPECT_EQ(recus, envoyes);
    for (const auto& [t, n] : parTour)
        EXPECT_LE(n, DatagrammesParTour) << "turn " << t;
}

TEST(Winsock, ASendOnAClosedUdpSocketOpensItOnItsLocalPort) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    PairUdp pair;
    const int port = PortLibre();
    s.DefinitLocalPort(port);
    s.DefinitRemoteHost(pair.Adresse());
    s.DefinitRemotePort(pair.Port());
    int completes = 0;
    QObject::connect(&s, &Winsock::SendComplete, &s, [&] { ++completes; });
    s.SendData("hello");
    EXPECT_EQ(completes, 0) << "raised from the event loop, after the send returned";
    EXPECT_EQ(s.State(), EtatSocket::Ouvert);
    EXPECT_EQ(s.LocalPort(), port);
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.expediteurs.first().section(':', -1).toInt(), port);
    ASSERT_TRUE(Jusqua([&] { return completes == 1; })) << "a send-complete event follows the send";
}

// A socket opened by a send is bound to the one address its target is reached from: its peer's
// answer comes back, a datagram sent to the same port on another of the machine's addresses does not.
TEST(Winsock, ASocketASendOpensHearsNothingOnTheMachinesOtherAddresses) {
    Winsock s;
    // Port 0: the system gives the send a port of its own, which the socket then says.
    UdpSurLePort(s, 0);
    Ecouteur ecoute(s);
    PairUdp pair;
    EnvoieA(s, pair, "hello");
    ASSERT_TRUE(pair.Attend(1));
    const int port = s.LocalPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(pair.expediteurs.first(), QStringLiteral("127.0.0.1:%1").arg(port));
    PairUdp autre(QStringLiteral("127.0.0.4"));
    autre.Envoie("to another address", port, QStringLiteral("127.0.0.5"));
    pair.Envoie("answer", port, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(Jusqua([&] { return !ecoute.arrivees.empty(); }));
    Vide();
    ASSERT_EQ(ecoute.arrivees.size(), 1u);
    EXPECT_EQ(ecoute.arrivees[0].texte, QStringLiteral("answer"));
    EXPECT_EQ(s.LocalPort(), port);
}

// A link sent on to a target on another route (here an address of one of the machine's interfaces) is
// opened again there, on the same port: the datagram still leaves.
TEST(Winsock, ASendToATargetOnAnotherRouteOpensTheSocketAgainThere) {
    QHostAddress machine;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) machine = a;
    Winsock s;
    // Port 0: the first send gets a port of its own from the system; the socket opened again keeps it.
    UdpSurLePort(s, 0);
    PairUdp pair;
    EnvoieA(s, pair, "first");
    ASSERT_TRUE(pair.Attend(1));
    const int port = s.LocalPort();
    ASSERT_GT(port, 0);
    // Without an interface other than loopback, a second loopback target stands in: the same route.
    PairUdp loin(machine.isNull() ? QStringLiteral("127.0.0.6") : machine.toString());
    ASSERT_TRUE(loin.Lie());
    EnvoieA(s, loin, "second");
    ASSERT_TRUE(loin.Attend(1));
    EXPECT_EQ(loin.Textes(), QStringList{QStringLiteral("second")});
    EXPECT_EQ(loin.expediteurs.first().section(':', -1).toInt(), port);
    EXPECT_EQ(s.State(), EtatSocket::Ouvert);
}

TEST(Winsock, ABindToAnAddressNoInterfaceHoldsIsError10049) {
    const QHostAddress etrangere("192.0.2.77");
    ASSERT_FALSE(QNetworkInterface::allAddresses().contains(etrangere)) << "the test address is held here";
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    EXPECT_EQ(NumeroLeve([&] { s.Bind(0, etrangere.toString()); }), ErreurWinsock::AdresseIndisponible);
    EXPECT_EQ(s.State(), EtatSocket::Ferme);
}

TEST(Winsock, WrongStatesAndArgumentsAreRefusedAtOnce) {
    Winsock udp;
    udp.DefinitProtocol(Protocole::UDP);
    udp.Bind(0, "127.0.0.1");
    EXPECT_EQ(NumeroLeve([&] { udp.Bind(0, "127.0.0.1"); }), ErreurWinsock::OperationInvalide);
    EXPECT_EQ(NumeroLeve([&] { udp.DefinitProtocol(Protocole::TCP); }), ErreurWinsock::OperationInvalide);
    udp.DefinitRemoteHost("127.0.0.2");
    udp.DefinitRemotePort(70000);
    EXPECT_EQ(NumeroLeve([&] { udp.SendData("x"); }), ErreurWinsock::ArgumentInvalide);
    udp.DefinitRemoteHost("");
    udp.DefinitRemotePort(5000);
    EXPECT_EQ(NumeroLeve([&] { udp.SendData("x"); }), ErreurWinsock::ArgumentInvalide);

    PairUdp occupe;
    Winsock second;
    second.DefinitProtocol(Protocole::UDP);
    EXPECT_EQ(NumeroLeve([&] { second.Bind(occupe.Port(), occupe.Adresse()); }),
              ErreurWinsock::AdresseUtilisee);

    Winsock tcp;
    EXPECT_EQ(NumeroLeve([&] { tcp.Connect("", 80); }), ErreurWinsock::ArgumentInvalide);
    EXPECT_EQ(NumeroLeve([&] { tcp.Connect("127.0.0.1", "port"); }), ErreurWinsock::ArgumentInvalide);
    EXPECT_EQ(NumeroLeve([&] { tcp.SendData("x"); }), ErreurWinsock::OperationInvalide);
    EXPECT_EQ(tcp.State(), EtatSocket::Ferme);
}

TEST(Winsock, ARefusedConnectionRaisesTheErrorEventAndKeepsItsStateUntilClosed) {
    const int port = [] {
        QTcpServer s;
        s.listen(QHostAddress("127.0.0.1"), 0);
        return static_cast<int>(s.serverPort());
    }();
    Winsock tcp;
    QList<int32_t> erreurs;
    QObject::connect(&tcp, &Winsock::Error, &tcp, [&](int32_t n, const QString&) { erreurs << n; });
    tcp.Connect("127.0.0.1", port);
    ASSERT_TRUE(Jusqua([&] { return !erreurs.isEmpty(); }));
    EXPECT_EQ(erreurs, QList<int32_t>{ErreurWinsock::ConnexionRefusee});
    EXPECT_EQ(tcp.State(), EtatSocket::Erreur);
    EXPECT_EQ(NumeroLeve([&] { tcp.Connect("127.0.0.1", port); }), ErreurWinsock::OperationInvalide);
    tcp.Close();
    EXPECT_EQ(tcp.State(), EtatSocket::Ferme);
}

TEST(Winsock, OnlyThePeersCloseRaisesTheCloseEvent) {
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress("127.0.0.1"), 0));
    QList<QTcpSocket*> pairs;
    QObject::connect(&serveur, &QTcpServer::newConnection, &serveur,
                     [&] { pairs << serveur.nextPendingConnection(); });
    Winsock local, distant;
    int fermeturesLocal = 0, fermeturesDistant = 0;
    QObject::connect(&local, &Winsock::Fermeture, &local, [&] { ++fermeturesLocal; });
    QObject::connect(&distant, &Winsock::Fermeture, &distant, [&] { ++fermeturesDistant; });
    local.Connect("127.0.0.1", serveur.serverPort());
    distant.Connect("127.0.0.1", serveur.serverPort());
    ASSERT_TRUE(Jusqua([&] {
        return pairs.size() == 2 && local.State() == EtatSocket::Connecte &&
               distant.State() == EtatSocket::Connecte;
    }));
    QTcpSocket* pairDistant = nullptr;
    for (QTcpSocket* p : pairs)
        if (p->peerPort() == distant.LocalPort()) pairDistant = p;
    ASSERT_NE(pairDistant, nullptr);
    local.Close();
    EXPECT_EQ(local.State(), EtatSocket::Ferme);
    pairDistant->close();
    ASSERT_TRUE(Jusqua([&] { return fermeturesDistant == 1; }));
    Vide();
    EXPECT_EQ(fermeturesLocal, 0);
    EXPECT_EQ(distant.State(), EtatSocket::Fermeture);
}

TEST(Winsock, TheTestHooksRaiseTheErrorEventAndFailTheNextSend) {
    Winsock s;
    s.DefinitProtocol(Protocole::UDP);
    QList<int32_t> erreurs;
    QObject::connect(&s, &Winsock::Error, &s, [&](int32_t n, const QString&) { erreurs << n; });
    s.DeclencheErreur(10054, "reset");
    EXPECT_EQ(erreurs, QList<int32_t>{10054});
    PairUdp pair;
    s.DefinitRemoteHost(pair.Adresse());
    s.DefinitRemotePort(pair.Port());
    s.EchoueProchainEnvoi(ErreurWinsock::HoteInaccessible);
    EXPECT_EQ(NumeroLeve([&] { s.SendData("lost"); }), ErreurWinsock::HoteInaccessible);
    s.SendData("sent");
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{"sent"});
}

TEST(Winsock, ErrorNumbersHaveTheirTexts) {
    EXPECT_EQ(DescriptionErreurWinsock(10049), "Address not available");
    EXPECT_EQ(DescriptionErreurWinsock(11001), "Host not found");
    EXPECT_EQ(DescriptionErreurWinsock(40020), "Invalid operation at current state");
}

} // namespace
