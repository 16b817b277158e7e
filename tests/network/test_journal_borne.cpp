// The log a peer can write: a received text is cut to 1 KiB with its length said, and a stranger who
// keeps sending gets one line a minute at most, counting what was dropped since; a flood from many
// addresses is followed for a bounded number of them. A listed peer's datagrams, with the log written to
// its daily file: at a station's pace every line is kept; a peer stuck in a loop at 10 000 datagrams a
// second of the program's clock adds under 2 MB of log a minute while all its commands are carried out,
// and the file is moved aside at its size limit in the middle of the flood as at any other time; kept up
// for minutes of the program's clock, the loop adds under 1 MB to the file in each of them. Each test
// prints the log's growth.

#include "carts/tableur_cartouches.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/texte_journal.h"
#include "network/boites_arrivee.h"
#include "network/doublure_commandes.h"
#include "network/fixture_reseau.h"
#include "network/interpreteur.h"
#include "network/messages_udp.h"
#include "network/pertes_udp.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <iostream>
#include <vector>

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
    // Every datagram sent before it has been read once the accepted station's probe is answered (they
    // all wait, in order, on the one receiving socket), and handled once nothing waits for the
    // interpreter.
    void Synchronise() {
        const auto avant = station.octets.size();
        station.Envoie(BalisesUDP::Test, port);
        ASSERT_TRUE(Jusqua([&] { return station.octets.size() > avant; }));
        ASSERT_TRUE(Jusqua([] { return ArriveesEnAttente() == 0 && !LectureUDPEnCours; }));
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

const QString Logs = QStringLiteral("C:\\Logs\\");
// The program's clock: 26 December 2016 (support/doublures.h).
const QString Aujourdhui = QStringLiteral("20161226.Log");

// The same, with the log written to its daily file as the program writes it.
class PairEnBoucle : public JournalBorneTest {
protected:
    void SetUp() override {
        JournalBorneTest::SetUp();
        DossierLog = Logs;
        racine.CreeDossier("C:\\Logs");
        // A1 laid out and loaded: a remote Play reaches the cart's start.
        Tableur().DefinitTextMatrix(1, ColCart::ColonneMur, QStringLiteral("1"));
        Tableur().DefinitTextMatrix(1, ColCart::LigneMur, QStringLiteral("1"));
        Tableur().DefinitTextMatrix(1, ColCart::Etat, QStringLiteral("1"));
        // The run's first write, and its size check: the next is due in an hour.
        TraceLog(-1, -1, -1, QStringLiteral("Test: start"), false, false);
        Ecrit();
    }
    // The buffer written to the file, as the log's tick and the program's end do.
    static void Ecrit() {
        TraceLogEnAttente();
        QString date;
        TraceLogForce(date);
        AttendEcrituresLog();
    }
    QFileInfoList FichiersLog() const {
        return QDir(racine.Natif("C:\\Logs")).entryInfoList({"*.Log"}, QDir::Files, QDir::Name);
    }
    qint64 OctetsLog() const {
        qint64 n = 0;
        for (const QFileInfo& f : FichiersLog())
            n += f.size();
        return n;
    }
    int Appels(const QString& debut) const {
        return static_cast<int>(
            doublure.appels.filter(QRegularExpression("^" + QRegularExpression::escape(debut))).size());
    }
    QString FichierAujourdhui() const { return racine.Natif(Logs + Aujourdhui); }
    // The loop's datagrams, read: two plays of A1 for every bank change out of range (an error report).
    void Rafale(int datagrammes) {
        for (int i = 0; i < datagrammes; ++i, ++envoyes) {
            if (envoyes % 3 == 2) {
                station.Envoie("<Do:Change><Bank:99999999>", port);
            } else {
                station.Envoie("<Do:Play><Cart:A1>", port);
                ++plays;
            }
        }
        Synchronise();
    }
    // The lines of today's file that hold the text.
    int LignesFichier(const QByteArray& texte) const {
        QFile f(FichierAujourdhui());
        if (!f.open(QIODevice::ReadOnly)) return -1;
        int n = 0;
        for (const QByteArray& l : f.readAll().split('\n'))
            n += l.contains(texte) ? 1 : 0;
        return n;
    }

    int plays = 0, envoyes = 0;
};

// Twenty datagrams a second for half a minute: every line the receiver and the interpreter write.
TEST_F(PairEnBoucle, APeerAtAStationsPaceKeepsEveryLine) {
    ListeLog().Vide();
    constexpr int Secondes = 30, ParSeconde = 20;
    for (int s = 0; s < Secondes; ++s) {
        for (int i = 0; i < ParSeconde; ++i)
            station.Envoie(i % 2 ? "<Do:Play><Cart:A1>" : "<Do:Stop><Cart:A1>", port);
        Synchronise();
        Horloge_().Avance(1000);
        TraceLogEnAttente();
    }
    Ecrit();
    const int datagrammes = Secondes * (ParSeconde + 1);
    EXPECT_EQ(LignesFichier("UDP: <From:127.0.0.2:"), datagrammes);
    EXPECT_EQ(LignesFichier("UDP: Receipt: "), datagrammes);
    EXPECT_EQ(LignesFichier("UDP: Cart not On Air"), Secondes * ParSeconde / 2);
    EXPECT_EQ(LignesFichier("not logged"), 0);
    EXPECT_EQ(Appels("ClickBtnPlayGris"), Secondes * ParSeconde / 2);
}

// 10 000 datagrams a second, a third of them with a bank number out of range (each an error report):
// the commands are all carried out, the log grows by the first lines of each second and one summary.
// An hour passes in the middle of the flood: the file, past its size limit, is moved aside then.
TEST_F(PairEnBoucle, APeerInALoopAddsUnderTwoMegabytesOfLogAMinuteAndTheFileStillRotates) {
    // The file already past its limit once the run's first size check is made: the next check is due
    // in an hour.
    {
        QFile f(FichierAujourdhui());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(11 * 1024 * 1024, 'a').append("\r\n"));
    }
    const qint64 avant = OctetsLog();
    constexpr int ParRafale = 100;
    constexpr int Rafales = 400; // 4 seconds of the program's clock
    for (int r = 0; r < Rafales; ++r) {
        Rafale(ParRafale);
        Horloge_().Avance(10);
        if (r % 10 == 9) TraceLogEnAttente();
        if (r == Rafales / 2) {
            EXPECT_EQ(FichiersLog().size(), 1) << "no size check within the hour";
            Horloge_().Avance(3601 * 1000);
        }
    }
    Horloge_().Avance(1000);
    Ecrit();
    EXPECT_EQ(Appels("ClickBtnPlayGris"), plays) << "every command carried out";
    const qint64 croissance = OctetsLog() - avant;
    const double secondes = Rafales * 10 / 1000.0;
    const double parMinute = static_cast<double>(croissance) * 60 / secondes;
    std::cout << "listed peer in a loop: " << envoyes + Rafales << " datagrams in " << secondes
              << " s of the program's clock, log growth " << croissance << " bytes, "
              << static_cast<qint64>(parMinute) << " bytes a minute\n";
    EXPECT_LT(parMinute, 2e6);
    // Moved aside once the hour was up, in the middle of the flood; the flood's rest went to a new file.
    const QFileInfoList fichiers = FichiersLog();
    ASSERT_EQ(fichiers.size(), 2);
    EXPECT_EQ(fichiers[0].fileName(), Aujourdhui);
    EXPECT_TRUE(fichiers[1].fileName().startsWith("20161226_15H05M")) << fichiers[1].fileName().toStdString();
    EXPECT_GT(fichiers[1].size(), 11 * 1024 * 1024);
    QFile nouveau(fichiers[0].filePath());
    ASSERT_TRUE(nouveau.open(QIODevice::ReadOnly));
    const QByteArray contenu = nouveau.readAll();
    EXPECT_TRUE(contenu.contains("UDP: <From:127.0.0.2:"));
    EXPECT_TRUE(contenu.contains("more lines from 127.0.0.2 not logged in one second: "));
    EXPECT_TRUE(contenu.contains("Err:6 (Overflow)"));
}

// A burst of 20 Plays within one second, among 160 Stops of a cart not on air that take the peer's
// bound many times over: every line of each Play carried out is in the file, the Stops' are bound.
TEST_F(PairEnBoucle, EveryCommandCarriedOutInABurstIsInTheLog) {
    constexpr int Commandes = 20, RefusParCommande = 8;
    for (int c = 0; c < Commandes; ++c) {
        for (int i = 0; i < RefusParCommande; ++i)
            station.Envoie("<Do:Stop><Cart:A1>", port);
        station.Envoie("<Do:Play><Cart:A1>", port);
        Synchronise();
    }
    Horloge_().Avance(1000);
    Ecrit();
    EXPECT_EQ(Appels("ClickBtnPlayGris"), Commandes);
    EXPECT_EQ(LignesFichier("><Do:Play><Cart:A1>"), Commandes) << "the receiver's line";
    EXPECT_EQ(LignesFichier("UDP: Receipt: <Do:Play><Cart:A1>"), Commandes);
    EXPECT_LT(LignesFichier("UDP: Cart not On Air"), Commandes * RefusParCommande);
    EXPECT_EQ(LignesFichier("more lines from 127.0.0.2 not logged in one second"), 1);
}

// 1 000 datagrams a second for three minutes of the program's clock, a third of them error reports:
// each minute adds under 1 MB to the log file, its first as the others, and every command is carried
// out.
TEST_F(PairEnBoucle, APeerInALoopAddsUnderOneMegabyteToTheFileInEachMinute) {
    constexpr int Minutes = 3, ParRafale = 100, RafalesParSeconde = 10;
    std::vector<qint64> croissances;
    for (int minute = 0; minute < Minutes; ++minute) {
        const qint64 avant = OctetsLog();
        for (int seconde = 0; seconde < 60; ++seconde)
            for (int r = 0; r < RafalesParSeconde; ++r) {
                Rafale(ParRafale);
                Horloge_().Avance(1000 / RafalesParSeconde);
                TraceLogEnAttente();
            }
        Ecrit();
        croissances.push_back(OctetsLog() - avant);
        std::cout << "listed peer in a loop, minute " << minute + 1
                  << " of the program's clock: " << croissances.back() << " bytes of log\n";
    }
    EXPECT_EQ(Appels("ClickBtnPlayGris"), plays) << "every command carried out";
    for (const qint64 c : croissances)
        EXPECT_LT(c, 1000000);
    EXPECT_EQ(LignesFichier("more lines from 127.0.0.2 not logged in one second"), Minutes * 60);
}

// A burst of commands and a probe behind it: the probe is answered while the burst's first command
// still runs (it yields, as a start's spacing does), before the rest of the burst is carried out.
TEST_F(PairEnBoucle, AProbeBehindABurstIsAnsweredBeforeTheBurstIsCarriedOut) {
    constexpr int Rafale = 50;
    bool repondue = false;
    int appelsAlors = -1;
    doublure.pendant = [&](const QString&) {
        if (doublure.appels.size() != 1) return;
        repondue = Jusqua([&] { return !station.octets.isEmpty(); });
        appelsAlors = static_cast<int>(doublure.appels.size());
    };
    for (int i = 0; i < Rafale; ++i)
        station.Envoie("<Do:Play><Cart:A1>", port);
    station.Envoie(BalisesUDP::Test, port);
    ASSERT_TRUE(Jusqua([&] { return Appels("ClickBtnPlayGris") == Rafale; }));
    EXPECT_TRUE(repondue) << "the probe waited for the first command's end";
    EXPECT_EQ(appelsAlors, 1);
    EXPECT_EQ(station.Textes(), QStringList{"<Info:Ok>"});
    EXPECT_EQ(TextesLogAvec("UDP: Receipt: <Do:Play><Cart:A1>").size() +
                  LignesFichier("UDP: Receipt: <Do:Play>"),
              Rafale)
        << "every command carried out is in the log";
}

// A flood the program cannot read in time (here it reads nothing while it comes): what the system
// dropped is counted, and said in one line once the minute of the program's clock is over, with the
// next datagram; a minute without drops says nothing.
TEST_F(PairEnBoucle, WhatTheSystemDroppedIsSaidOnceAMinute) {
    Synchronise();
    const QByteArray gros(1000, 'x');
    for (int i = 0; i < 2000; ++i)
        station.EnvoieOctets("<Info:Flot>" + gros, port);
    Synchronise();
    const QString texte = QStringLiteral("UDP: link 0: ");
    EXPECT_EQ(TextesLogAvec(texte).size(), 0) << "not before the minute is over";
    Horloge_().Avance(PeriodeReleveePertesMs);
    Synchronise();
    const QStringList lignes = TextesLogAvec(texte);
    ASSERT_EQ(lignes.size(), 1);
    const QString ligne = lignes[0].mid(lignes[0].indexOf(texte));
    EXPECT_TRUE(ligne.endsWith(" datagrams dropped by the system in the last minute (not read in time)"))
        << ligne.toStdString();
    const int perdus = ligne.mid(texte.size()).section(u' ', 0, 0).toInt();
    EXPECT_GT(perdus, 0);
    EXPECT_LT(perdus, 2000);
    Horloge_().Avance(PeriodeReleveePertesMs);
    Synchronise();
    EXPECT_EQ(TextesLogAvec(texte).size(), 1) << "a minute without drops says nothing";
}

} // namespace
