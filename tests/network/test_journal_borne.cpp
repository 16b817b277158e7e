// The log a peer can write: a received text is cut to 1 KiB with its length said, and a stranger who
// keeps sending gets one line a minute at most, counting what was dropped since; a flood from many
// addresses is followed for a bounded number of them. Each test prints the log's growth.

#include "carts/tableur_cartouches.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/texte_journal.h"
#include "network/doublure_commandes.h"
#include "network/fixture_reseau.h"
#include "network/interpreteur.h"
#include "network/messages_udp.h"

#include <QRandomGenerator>
#include <iostream>

namespace {

// The largest datagram UDP carries over IPv4.
constexpr int PlusGrandDatagramme = 65507;

class JournalBorneTest : public ReseauTest {
protected:
    void SetUp() override {
        ReseauTest::SetUp();
        InitGeneralTableurCartouches();
        InstalleCommandesReseau(&doublure);
        Cible(0, "127.0.0.2", station.PortTexte());
        port = Ecoute(0);
        ListeLog().Vide();
        ListeIncidents().Vide();
    }
    void TearDown() override {
        InstalleCommandesReseau(nullptr);
        ReseauTest::TearDown();
    }
    // Every datagram sent before it has been read once the accepted station's probe is answered: they
    // all wait, in order, on the one receiving socket.
    void Synchronise() {
        const auto avant = station.octets.size();
        station.Envoie(BalisesUDP::Test, port);
        ASSERT_TRUE(Jusqua([&] { return station.octets.size() > avant; }));
    }
    // The bytes of the log lines that hold the text.
    static qsizetype Octets(const QString& contenant) {
        qsizetype n = 0;
        for (const QString& l : ListeLog().Items())
            if (l.contains(contenant)) n += l.size() + 2;
        return n;
    }
    static qsizetype OctetsTotal() {
        qsizetype n = 0;
        for (const QString& l : ListeLog().Items())
            n += l.size() + 2;
        return n;
    }
    static QByteArray Aleatoire(QRandomGenerator& g, int taille) {
        QByteArray octets(taille, '\0');
        for (char& c : octets)
            c = static_cast<char>(g.bounded(256));
        return octets;
    }

    CommandesEnregistrees doublure;
    PairUdp station{"127.0.0.2"};
    int port = 0;
};

TEST_F(JournalBorneTest, TheLargestDatagramFromAStrangerLogsUnderTwoKiB) {
    PairUdp etranger("127.0.0.4");
    etranger.EnvoieOctets(QByteArray(PlusGrandDatagramme, 'x'), port);
    ASSERT_TRUE(Jusqua([] { return !TextesLog().filter("UDP: Refused").isEmpty(); }));
    Synchronise();
    const QStringList refus = TextesLog().filter("UDP: Refused");
    ASSERT_EQ(refus.size(), 1);
    EXPECT_TRUE(refus[0].endsWith(QString(1024, u'x') + QString::fromUtf8("\u2026 (65 507 bytes)")))
        << refus[0].right(60).toStdString();
    std::cout << "refused 65 507-byte datagram: log growth " << Octets("UDP: Refused") << " bytes\n";
    EXPECT_LT(Octets("UDP: Refused"), 2048);
}

TEST_F(JournalBorneTest, TheLargestDatagramFromAnAcceptedPeerLogsEachLineUnderTwoKiB) {
    QByteArray donnees = "<Do:Change><Bank:4>";
    donnees += QByteArray(PlusGrandDatagramme - donnees.size(), 'x');
    station.EnvoieOctets(donnees, port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    EXPECT_EQ(doublure.appels, QStringList{"DefinitIndexListeBanques(4)"})
        << "the command is still carried out";
    const qsizetype total = OctetsTotal();
    std::cout << "accepted 65 507-byte datagram: log growth " << total << " bytes in " << ListeLog().NbItems()
              << " lines\n";
    for (const QString& l : ListeLog().Items())
        EXPECT_LT(l.size() + 2, 2048) << l.left(80).toStdString();
    ASSERT_EQ(TextesLog().filter("UDP: <From:").size(), 1);
    EXPECT_TRUE(TextesLog().filter("UDP: <From:")[0].endsWith(QString::fromUtf8("\u2026 (65 507 bytes)")));
    EXPECT_LT(total, 4096);
}

// A stranger floods a link with random datagrams: one line at its first, then nothing for a minute,
// then one line that counts what was dropped in that minute.
TEST_F(JournalBorneTest, AFloodingStrangerGetsOneLineAMinuteWithTheCountDroppedSince) {
    PairUdp etranger("127.0.0.4");
    QRandomGenerator g(59);
    constexpr int Lots = 40, ParLot = 25;
    int envoyes = 0;
    for (int lot = 0; lot < Lots; ++lot) {
        for (int i = 0; i < ParLot; ++i, ++envoyes)
            etranger.EnvoieOctets(Aleatoire(g, 1 + g.bounded(1400)).replace('\0', 'z').prepend('<'), port);
        Synchronise();
        // Most of the minute passes half-way; the yields of the probes' runs may move the clock a little
        // further, never by the seconds left.
        if (lot == Lots / 2 - 1) Horloge_().Avance(55000);
    }
    EXPECT_EQ(TextesLog().filter("UDP: Refused").size(), 1) << "nothing more within the minute";
    Horloge_().Avance(5000);
    etranger.Envoie("<Do:Play><Cart:A1>", port);
    Synchronise();
    const QStringList refus = TextesLog().filter("UDP: Refused");
    ASSERT_EQ(refus.size(), 2);
    EXPECT_TRUE(refus[1].endsWith(QStringLiteral("|Data: <Do:Play><Cart:A1> |%1 datagrams refused since")
                                      .arg(NombreEnMilliers(envoyes - 1))))
        << refus[1].toStdString();
    EXPECT_EQ(TextesIncidents().filter("UDP: Refused").size(), 1);
    EXPECT_TRUE(doublure.appels.isEmpty());
    const qsizetype croissance = Octets("UDP: Refused");
    std::cout << "refused flood: " << envoyes + 1 << " datagrams, log growth " << croissance << " bytes\n";
    EXPECT_LT(croissance, 4096);
}

// Each sender is followed up to a bound; beyond it the others share one count, so that a flood from
// many addresses neither grows the program's memory nor the log without end.
TEST_F(JournalBorneTest, ManyStrangersAreFollowedUpToABoundAndTheOthersShareOneCount) {
    constexpr int Etrangers = 300;
    std::vector<std::unique_ptr<PairUdp>> etrangers;
    for (int i = 0; i < Etrangers; ++i) {
        etrangers.push_back(
            std::make_unique<PairUdp>(QStringLiteral("127.0.%1.%2").arg(1 + i / 200).arg(1 + i % 200)));
        ASSERT_TRUE(etrangers.back()->Lie());
    }
    for (int tour = 0; tour < 2; ++tour)
        for (int i = 0; i < Etrangers; ++i) {
            etrangers[size_t(i)]->Envoie("<Do:Play><Cart:A1>", port);
            if (i % 25 == 24) Synchronise();
        }
    Synchronise();
    const QStringList refus = TextesLog().filter("UDP: Refused");
    EXPECT_EQ(refus.size(), 257) << "256 senders followed, then one line for all the others";
    EXPECT_EQ(TextesIncidents().filter("UDP: Refused").size(), 257);
    const qsizetype croissance = Octets("UDP: Refused");
    std::cout << "refused flood from " << Etrangers << " addresses: " << 2 * Etrangers
              << " datagrams, log growth " << croissance << " bytes\n";
}

} // namespace
