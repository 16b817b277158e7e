// The Wheatstone SLIO link against a fake desk (a Qt TCP server on 127.0.0.2) with the fake clock:
// the count answered by the subscriptions, line events by table, several events in one write and one
// event in two writes, the time-out, and the keep-alive reopening a dropped connection.

#include "fixture_contacts.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "gpio/lien_wheatstone.h"
#include "pair_tcp.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "support/lignes_log.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fixture that joins the real link to a fake desk. The setup page's boxes give the address and
// port, its buttons start and stop the link, and the desk's bytes come back as ticked boxes,
// entries in the page's list and log lines, which the helpers below read. The desk answers the
// line count by itself, so a plain connection already leads to the subscriptions.
class LienWheatstoneTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        pupitre = std::make_unique<PairTcp>();
        // The answer is built when the question arrives, from `compte` and `muet` as they stand
        // then. A test that wants another answer, or none, sets them before it connects.
        pupitre->surRecu = [this](const QByteArray& octets) {
            if (octets.contains("<SYS?SLIO>") && !muet) pupitre->Envoie("<SYS|SLIO:" + compte + ">\r\n");
        };
        FrmSetup& s = ::Setup();
        s.TexteGPIOWheatstone[0].DefinitTexte(QStringLiteral("127.0.0.2"));
        s.TexteGPIOWheatstone[1].DefinitTexte(pupitre->PortTexte());
        s.CheckGPIOWheatstone[0].DefinitValeur(1);
        // Each of the 32 inputs drives pipe 2, so a contact that changes logs a "Receipt on
        // peripheral" line ending in "Pipe: 2" instead of being dropped for want of a pipe.
        for (int i = 0; i < 32; ++i)
            EntreesGPIOWheatstone[static_cast<size_t>(i)] = EntreeGPIO{-1, 2};
    }
    void TearDown() override {
        pupitre.reset();
        // The input table is global and outlives the test, so it is put back to its defaults for
        // the tests that follow.
        EntreesGPIOWheatstone.fill(EntreeGPIO{});
        ContactsTest::TearDown();
    }
    Gpio::LienWheatstone& Lien() { return gpio->Wheatstone(); }
    // The check follows the click without a wait, because the click itself returns only when the
    // connection is up or its wait has run out. The subscriptions may still be on their way: a
    // test that depends on them waits for the last one.
    void Connecte() {
        ::Setup().CommandGPIOWheatstone_Click(0);
        ASSERT_TRUE(Lien().WheatstoneConnecte());
    }
    // Takes a longer list as the sign that the link has read something. If nothing is listed
    // within the bound it just returns, and the caller's own expectations then decide.
    void Recoit(const QByteArray& texte) {
        const int avant = static_cast<int>(::Setup().ListeWheatstone.NbItems());
        pupitre->Envoie(texte);
        JusquaTcp([&] { return ::Setup().ListeWheatstone.NbItems() > avant; }, 3000);
    }
    // Boxes count from 0 and desk lines from 1: ticked box 2 comes out as "3".
    static QStringList Lignes() {
        QStringList c;
        for (int i = 0; i < 32; ++i)
            if (::Setup().CheckGPIOInOutWheatstone[static_cast<size_t>(i)].Cochee())
                c << QString::number(i + 1);
        return c;
    }
    // Cuts the time stamp off by its width alone, 14 characters, so "14:05:09:042: Status changed:
    // Closed" gives "Status changed: Closed" whatever the time was. A change to the stamp's format
    // has to be followed here.
    static QStringList Liste() {
        QStringList l;
        for (const QString& t : ::Setup().ListeWheatstone.Items())
            l << t.mid(QStringLiteral("14:05:09:042: ").size());
        return l;
    }

    std::unique_ptr<PairTcp> pupitre;
    // Kept as text and not as a number, so that a test can answer what no integer holds, such as
    // "1e999".
    QByteArray compte = "4";
    bool muet = false;
};

TEST_F(LienWheatstoneTest, LeCompteQuatreEstSuiviDesQuatreAbonnements) {
    Connecte();
    // Waiting for the last subscription first makes the exact comparison that follows cover the
    // complete exchange, order included.
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n<SLIOSUB:1|LVL:1>\r\n<SLIOSUB:2|LVL:1>\r\n"
                                        "<SLIOSUB:3|LVL:1>\r\n<SLIOSUB:4|LVL:1>\r\n"));
    EXPECT_EQ(Lien().NbLignesSLIO(), 4);
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Connecté"));
    EXPECT_TRUE(Lien().Timer().isActive());
    // Only the first two entries are compared, since what the desk answers is listed behind them.
    EXPECT_EQ(Liste().mid(0, 2),
              (QStringList{"Status changed: Connecting", "Status changed: Connected to 127.0.0.2"}));
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Try to connect: 127.0.0.2:" + pupitre->PortTexte()).size(), 1);
}

// The link's log list on its page: plain lines, the last one alone selected and in sight.
TEST_F(LienWheatstoneTest, LaListeDuLienMontreSesLignesSansCasesEtSeuleLaDerniereChoisie) {
    // The window is built before the connection, so its list widget has to follow the entries as
    // they are added, not just show those present when it opens.
    FenetreSetup fenetre(::Setup());
    auto* liste = fenetre.findChild<QListWidget*>(QStringLiteral("ListeWheatstone"));
    ASSERT_NE(liste, nullptr);
    Connecte();
    Recoit("<SLIO:1|LVL:1>\r\n");
    Recoit("<SLIO:2|LVL:1>\r\n");
    const ControleListe& l = ::Setup().ListeWheatstone;
    // With three entries or more there are earlier lines that must have lost the selection, which
    // a list of one could not show.
    ASSERT_GE(l.NbItems(), 3);
    ASSERT_EQ(liste->count(), l.NbItems());
    for (int i = 0; i < liste->count(); ++i) {
        EXPECT_EQ(l.Selectionne(i), i == l.NbItems() - 1) << i;
        // Qt draws a tick box for an item as soon as it holds a value for this role, even an
        // unchecked one, so the role has to be absent.
        EXPECT_FALSE(liste->item(i)->data(Qt::CheckStateRole).isValid()) << i << ": no tick box";
        EXPECT_EQ(liste->item(i)->isSelected(), i == liste->count() - 1) << i;
    }
    EXPECT_EQ(liste->currentRow(), liste->count() - 1);
}

TEST_F(LienWheatstoneTest, SansReponseAuCompteAucunAbonnement) {
    // Set before connecting, as the question goes out during the connection.
    muet = true;
    Connecte();
    // Nothing can be waited for when nothing should come, so a few turns of the event loop give an
    // unwanted subscription the time to show up.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n"));
    EXPECT_TRUE(Lien().WheatstoneConnecte());
}

// What the desk answers to the line count, and the subscriptions that follow: never more than the
// 128 lines the program uses, a larger answer logged once however often it comes, and the link still
// reading the desk's events afterwards.
struct CasCompte {
    const char* nom;
    // `compte` is the raw answer of the desk. `abonnements` is both the number of subscriptions
    // expected and the count the link must keep; `signale` tells whether the capped answer is
    // logged.
    QByteArray compte;
    int abonnements;
    bool signale;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the struct's bytes.
void PrintTo(const CasCompte& c, std::ostream* os) {
    *os << c.nom;
}

// The limit is tried on both sides: 128 passes unlogged, 129 is cut to 128 and logged. The long
// numbers no longer fit 32 or 64 bits and must still end as 128, not wrap round to something small
// or negative. A negative count and "1e999" give 0 subscriptions and no log line.
const CasCompte kComptes[] = {
    {"DeuxMilliards", "2000000000", 128, true},
    {"CinqMille", "5000", 128, true},
    {"CentVingtNeuf", "129", 128, true},
    {"CentVingtHuit", "128", 128, false},
    {"AuDelaDe32Bits", "99999999999", 128, true},
    {"AuDelaDe64Bits", "99999999999999999999", 128, true},
    {"Negatif", "-3", 0, false},
    {"Infini", "1e999", 0, false},
};

class CompteWheatstone : public LienWheatstoneTest, public ::testing::WithParamInterface<CasCompte> {};

TEST_P(CompteWheatstone, LesAbonnementsSontTenusAuxLignesDuProgramme) {
    const CasCompte& c = GetParam();
    // Has to come before the connection, which is when the desk gives its answer.
    compte = c.compte;
    Connecte();
    QByteArray attendu("<SYS?SLIO>\r\n");
    // With 0 subscriptions the loop adds nothing and the question alone is expected.
    for (int n = 1; n <= c.abonnements; ++n)
        attendu += "<SLIOSUB:" + QByteArray::number(n) + "|LVL:1>\r\n";
    ASSERT_TRUE(pupitre->AttendTaille(attendu.size()));
    // The wait above ends as soon as enough bytes are there. These turns let a 129th subscription
    // arrive, so that the comparison would see it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pupitre->recu, attendu);
    EXPECT_EQ(Lien().NbLignesSLIO(), c.abonnements);
    const QStringList signale{"Wheatstone: Err: Blade: SLIO count " + QString::fromLatin1(c.compte) +
                              " beyond the 128 lines used: 128 subscribed"};
    EXPECT_EQ(LogAvec("SLIO count"), c.signale ? signale : QStringList{});
    // The keep-alive's question brings the same answer: it is not logged again.
    pupitre->recu.clear();
    // The tick is called by hand, so the test does not depend on the timer's period.
    Lien().TimerWheatstone_Timer();
    // The first of the two answers came with the connection, the second belongs to this tick. Only
    // after it does the unchanged log prove anything.
    ASSERT_TRUE(JusquaTcp([] { return Liste().filter(QStringLiteral("Receive: <SYS|SLIO:")).size() == 2; }));
    pupitre->Envoie("<SLIOEVENT:3|LVL:1>");
    EXPECT_TRUE(JusquaTcp([] { return Lignes() == QStringList{"3"}; })) << "the link still reads the desk";
    EXPECT_EQ(LogAvec("SLIO count"), c.signale ? signale : QStringList{});
    // The buffer was emptied before the tick, so a single subscription sent again would show here.
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n")) << "the keep-alive subscribes nothing";
}

// Each case's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Wheatstone, CompteWheatstone, ::testing::ValuesIn(kComptes),
                         [](const auto& i) { return std::string(i.param.nom); });

struct CasEvenement {
    const char* nom;
    // One element is one write, and the next is sent only after the link has listed something or
    // the wait has run out.
    QList<QByteArray> envois;
    const char* lignes; // boxes ticked after (line numbers)
    QStringList contacts;
};

void PrintTo(const CasEvenement& c, std::ostream* os) {
    *os << c.nom;
}

const CasEvenement kEvenements[] = {
    {"NiveauUn",
     {"<SLIOEVENT:3|LVL:1>"},
     "3",
     {"Wheatstone: Receipt on peripheral: 2 |Contact On  |Pipe: 2"}},
    {"NiveauUnDeuxFois",
     {"<SLIOEVENT:3|LVL:1>", "<SLIOEVENT:3|LVL:1>"},
     "3",
     {"Wheatstone: Receipt on peripheral: 2 |Contact On  |Pipe: 2"}},
    {"PuisZero",
     {"<SLIOEVENT:3|LVL:1>", "<slioevent:3|lvl:0>"},
     "",
     {"Wheatstone: Receipt on peripheral: 2 |Contact On  |Pipe: 2",
      "Wheatstone: Receipt on peripheral: 2 |Contact Off |Pipe: 2"}},
    {"NiveauDeux",
     {"<SLIOEVENT:3|LVL:1>", "<SLIOEVENT:3|LVL:2>"},
     "",
     {"Wheatstone: Receipt on peripheral: 2 |Contact On  |Pipe: 2",
      "Wheatstone: Receipt on peripheral: 2 |Contact Off |Pipe: 2"}},
    {"Ligne40", {"<SLIOEVENT:40|LVL:1>"}, "", {}},
    {"SansBarre", {"<SLIOEVENT:3 LVL:1>"}, "", {}},
    {"CommenceParBarre", {"<SLIOEVENT:|LVL:1>"}, "", {}},
    {"DeuxDansUnEnvoi",
     {"<SLIOEVENT:5|LVL:1>\r\n<SLIOEVENT:5|LVL:0><SLIOEVENT:7|LVL:1>"},
     "7",
     {"Wheatstone: Receipt on peripheral: 4 |Contact On  |Pipe: 2",
      "Wheatstone: Receipt on peripheral: 4 |Contact Off |Pipe: 2",
      "Wheatstone: Receipt on peripheral: 6 |Contact On  |Pipe: 2"}},
    {"UnEnDeuxEnvois",
     {"<SLIOEVENT:1", "2|LVL:1>\r\n"},
     "12",
     {"Wheatstone: Receipt on peripheral: 11 |Contact On  |Pipe: 2"}},
};

class EvenementWheatstone : public LienWheatstoneTest, public ::testing::WithParamInterface<CasEvenement> {};

TEST_P(EvenementWheatstone, LesEvenementsDonnentLesCasesEtLesContacts) {
    const CasEvenement& c = GetParam();
    Connecte();
    // Emptied after connecting, so only what the events cause is left to compare.
    ListeLog().Vide();
    for (const QByteArray& e : c.envois)
        Recoit(e);
    // Skipping empty parts turns "" into an empty list, which is what `Lignes` returns with no box
    // ticked.
    EXPECT_EQ(Lignes(), QString::fromLatin1(c.lignes).split(u' ', Qt::SkipEmptyParts));
    EXPECT_EQ(LogAvec("Receipt on peripheral"), c.contacts);
    EXPECT_TRUE(Liste().last().startsWith(QStringLiteral("Receive: ")));
}

INSTANTIATE_TEST_SUITE_P(Wheatstone, EvenementWheatstone, ::testing::ValuesIn(kEvenements),
                         [](const auto& i) { return std::string(i.param.nom); });

// 50 000 line events in one write, the last 32 setting lines 17 to 32, then a line count that marks
// the end: handled in slices with the event loop turning in between, and ending as if read at once.
TEST_F(LienWheatstoneTest, CinquanteMilleEvenementsLaissentTournerLaBoucleEtFinissentCommeLusDUnCoup) {
    Connecte();
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    QByteArray texte;
    constexpr int Evenements = 50000;
    for (int i = 0; i < Evenements; ++i) {
        const int ligne = i % 32 + 1;
        const int niveau = i >= Evenements - 32 && ligne > 16 ? 1 : 0;
        texte += "<SLIOEVENT:" + QByteArray::number(ligne) + "|LVL:" + QByteArray::number(niveau) + ">";
    }
    // 7 differs from the 4 given at connection, so once the link holds 7 it has acted on the very
    // last message.
    texte += "<SYS|SLIO:7>\r\n";
    int tours = 0;
    QTimer tic;
    tic.setInterval(0);
    // A timer of interval 0 fires as the event loop turns. Only turns with messages still waiting
    // are counted, so a link that handled the text in one go would leave this at 0.
    QObject::connect(&tic, &QTimer::timeout, [&] { tours += Lien().MessagesEnAttente() > 0 ? 1 : 0; });
    tic.start();
    pupitre->Envoie(texte);
    ASSERT_TRUE(JusquaTcp([&] { return Lien().NbLignesSLIO() == 7 && Lien().MessagesEnAttente() == 0; }));
    tic.stop();
    QStringList attendues;
    for (int l = 17; l <= 32; ++l)
        attendues << QString::number(l);
    EXPECT_EQ(Lignes(), attendues);
    // The earlier events set level 0 on lines that are already off and report nothing, which
    // leaves the 16 contacts that close at the end.
    EXPECT_EQ(LogAvec("Receipt on peripheral").size(), 16);
    // 50 000 / 200 is 250 slices. The bound is far lower because the timer need not fire between
    // every two of them.
    EXPECT_GE(tours, 50) << "250 slices of 200 messages, the loop turning between them";
    EXPECT_TRUE(Liste().last().startsWith(QStringLiteral("Receive: ")));
}

// A desk stuck in a loop: 40 000 events that each change a line, in two bursts a second of the
// program's clock apart. The lines they cause count against the desk as a UDP peer's do: in each second
// its first lines, then one summary; the log grows by kilobytes, not by a line an event.
TEST_F(LienWheatstoneTest, QuaranteMilleEvenementsNAjoutentQueQuelquesKiloOctetsAuLog) {
    Connecte();
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    ListeLog().Vide();
    constexpr int Rafales = 2, ParRafale = 20000;
    for (int rafale = 0; rafale < Rafales; ++rafale) {
        QByteArray texte;
        for (int i = 0; i < ParRafale; ++i) {
            const int ligne = i % 32 + 1;
            // The level flips at each round of 32 lines, and `rafale` shifts it. The first burst
            // has rounds 0 to 624 and ends with all lines on; the second starts with level 0, so
            // its first round changes every line too.
            const int niveau = (i / 32 + rafale) % 2 == 0 ? 1 : 0;
            texte += "<SLIOEVENT:" + QByteArray::number(ligne) + "|LVL:" + QByteArray::number(niveau) + ">";
        }
        // The count answer marks the burst's end.
        const int marque = 5 + rafale;
        // The marks are 5 and then 6, different from the 4 at connection and from each other, so
        // the wait below cannot end on an older count.
        texte += "<SYS|SLIO:" + QByteArray::number(marque) + ">\r\n";
        pupitre->Envoie(texte);
        ASSERT_TRUE(
            JusquaTcp([&] { return Lien().NbLignesSLIO() == marque && Lien().MessagesEnAttente() == 0; }));
        // Moves the program's clock into another second, so the next burst gets its own share of
        // log lines and its own summary.
        horloge.Avance(1000);
    }
    // Comes before the counts, which expect the summary of the last burst as well.
    TraceLogEnAttente();
    const qsizetype octets = OctetsLignesLog();
    std::cout << Rafales * ParRafale << " desk events: log growth " << octets << " bytes in "
              << ListeLog().NbItems() << " lines\n";
    // The anchor matters: each summary ends with the same words, and without it the summaries
    // would be counted as contact lines.
    EXPECT_EQ(Log().filter(QRegularExpression("^Wheatstone: Receipt on peripheral")).size(),
              Rafales * LignesParSecondeExpediteur);
    const QStringList resumes = LogAvec("Log: ");
    ASSERT_EQ(resumes.size(), Rafales);
    for (const QString& r : resumes)
        EXPECT_TRUE(
            r.endsWith(QStringLiteral("Log: 19 800 more lines from 127.0.0.2 not logged in one second: "
                                      "Wheatstone: Receipt on peripheral:")))
            << r.toStdString();
    // The 512 bytes on top of each second's share leave room for what is written beside it, such
    // as the summary.
    EXPECT_LT(octets, Rafales * (OctetsParSecondeExpediteur + 512));
}

TEST_F(LienWheatstoneTest, LeTexteRecuEstEchappeDansLaListe) {
    Connecte();
    // The tab is written as \t on purpose: in a C++ literal "\x09B" would be read as one longer
    // hexadecimal escape that swallows the B.
    Recoit("<X>\x01\tB");
    EXPECT_EQ(Liste().last(), QStringLiteral("Receive: <X>\\x01\\x09B"));
}

TEST_F(LienWheatstoneTest, SansPupitreLAttenteFinitEnTimeOut) {
    pupitre->Arrete();
    ::Setup().TexteGPIOWheatstone[1].DefinitTexte(QStringLiteral("1"));
    const int64_t avant = horloge.tick;
    ::Setup().CommandGPIOWheatstone_Click(0);
    // Time is measured on the fake clock, which moves on as the link yields while it waits, so the
    // test need not last five real seconds.
    EXPECT_GT(static_cast<int64_t>(horloge.tick) - avant, 5000);
    // A failed attempt logs two lines in this order: the time-out, then the address that could not
    // be reached.
    EXPECT_EQ(LogAvec("Wheatstone: Err: Blade"),
              (QStringList{"Wheatstone: Err: Blade: 0: TimeOut",
                           "Wheatstone: Err: Blade: Unable to connect: 127.0.0.2:1"}));
    EXPECT_FALSE(Lien().Timer().isActive());
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Déconnecté"));
}

TEST_F(LienWheatstoneTest, UneAdresseVideNeFaitQueLeLog) {
    ::Setup().TexteGPIOWheatstone[0].DefinitTexte(QStringLiteral("  "));
    ::Setup().CommandGPIOWheatstone_Click(0);
    // The attempt is logged before the blank address stops it. No error follows and the socket
    // stays in state 0.
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Try to connect:").size(), 1);
    EXPECT_TRUE(LogAvec("Wheatstone: Err").isEmpty());
    EXPECT_EQ(Lien().Socket().State(), 0);
}

TEST_F(LienWheatstoneTest, LeMaintienRouvreUneConnexionTombee) {
    Connecte();
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    pupitre->Ferme();
    // The drop is noticed only when the event loop delivers the socket's closing, hence the wait.
    ASSERT_TRUE(JusquaTcp([&] { return !Lien().WheatstoneConnecte(); }));
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Déconnecté"));
    EXPECT_EQ(Liste().last(), QStringLiteral("Status changed: Closed"));
    // Emptied so that the wait further down cannot be met by the first connection's subscriptions.
    pupitre->recu.clear();
    Lien().TimerWheatstone_Timer();
    // No wait is needed: like the button, the tick returns with the connection made. Being a new
    // connection, it must subscribe to the lines again.
    EXPECT_TRUE(Lien().WheatstoneConnecte());
    EXPECT_EQ(pupitre->connexions, 2);
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    // While connected the tick only asks the count again.
    pupitre->recu.clear();
    Lien().TimerWheatstone_Timer();
    ASSERT_TRUE(pupitre->AttendRecu("<SYS?SLIO>\r\n"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n"));
}

TEST_F(LienWheatstoneTest, DeconnecterArreteLeMaintien) {
    Connecte();
    ::Setup().TexteGPIOWheatstone[2].DefinitTexte(QString());
    ::Setup().CommandGPIOWheatstone_Click(1);
    // The last subscription is part of the awaited text, which shows that the bare line end came
    // right behind it with nothing in between.
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n\r\n")) << "an empty text sends a bare CR LF";
    ::Setup().CommandGPIOWheatstone_Click(2);
    // With the timer still running, its next tick would open the connection again.
    EXPECT_FALSE(Lien().Timer().isActive());
    EXPECT_EQ(Lien().Socket().State(), 0);
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Disconnected").size(), 1);
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Couleur(), 255);
}

// A desk that holds connections back: its listening socket has a backlog of 0 and one connection
// waits unaccepted in its queue, so the kernel drops the next SYN (the client retries about a second
// later) until that connection is accepted. Plain POSIX: Qt's server would accept at once.
class PupitreRetenu {
public:
    // Port 0 lets the kernel choose a free port, which is then read back with getsockname. The
    // plug connects only if every step worked; otherwise `ok_` stays false and `Plein` reports it.
    PupitreRetenu() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        ::inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
        socklen_t l = sizeof a;
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), l) == 0 && ::listen(fd_, 0) == 0 &&
              ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l) == 0 &&
              ::fcntl(fd_, F_SETFL, O_NONBLOCK) == 0;
        port_ = ntohs(a.sin_port);
        if (ok_)
            bouchon_.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), static_cast<quint16>(port_));
    }
    // The accepted descriptors are plain integers owned by this object, so they are closed here
    // along with the listening socket.
    ~PupitreRetenu() {
        for (int c : acceptees_)
            ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    // The queue is full once the plug's connection is established (the kernel completes it alone).
    bool Plein() {
        // Must have returned true before the link tries to connect; until then the queue has room
        // and the link's connection would not be held back.
        return ok_ && JusquaTcp([&] { return bouchon_.state() == QAbstractSocket::ConnectedState; });
    }
    int Port() const { return port_; }
    // Accepts what waits in the queue; the number of connections accepted so far.
    int Accepte() {
        // The listening socket is non-blocking, so accept returns -1 once the queue is empty and
        // the loop ends. The total runs over all calls: 1 is the plug, 2 adds the link's late
        // connection.
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;)
            acceptees_ << c;
        return static_cast<int>(acceptees_.size());
    }

private:
    int fd_ = -1, port_ = 0;
    bool ok_ = false;
    QTcpSocket bouchon_;
    QList<int> acceptees_;
};

TEST_F(LienWheatstoneTest, UneConnexionRetenueAuDelaDeLAttenteEstDiteImpossible) {
    PupitreRetenu retenu;
    ASSERT_TRUE(retenu.Plein());
    ::Setup().TexteGPIOWheatstone[1].DefinitTexte(QString::number(retenu.Port()));
    const int64_t avant = horloge.tick;
    ::Setup().CommandGPIOWheatstone_Click(0);
    EXPECT_GT(static_cast<int64_t>(horloge.tick) - avant, 5000) << "the 5000 ms passed through the yields";
    const QString cible = "127.0.0.2:" + QString::number(retenu.Port());
    EXPECT_EQ(LogAvec("Wheatstone: Err: Blade"),
              (QStringList{"Wheatstone: Err: Blade: 0: TimeOut",
                           "Wheatstone: Err: Blade: Unable to connect: " + cible}));
    EXPECT_FALSE(Lien().Timer().isActive()) << "no keep-alive after a failed attempt";
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Déconnecté"));
    // No "Closed" entry follows the time-out: the link stops waiting, but its socket goes on
    // trying, which is why a connection can still come later.
    EXPECT_EQ(Liste().last(), QStringLiteral("Status changed: Connecting"));
    // The queue frees: the client's next SYN gets through and the late connection is only listed.
    ASSERT_EQ(retenu.Accepte(), 1);
    // The client's SYN retries back off (1, 3, 7, 15, 31 s after the first): a long bound for a slow run.
    ASSERT_TRUE(JusquaTcp([&] { return Lien().WheatstoneConnecte(); }, 70000));
    EXPECT_EQ(Liste().last(), QStringLiteral("Status changed: Connected to 127.0.0.2"));
    // The late connection shows in the list and the state, but does not start the keep-alive, and
    // the two error lines of the failed attempt remain the only ones.
    EXPECT_FALSE(Lien().Timer().isActive());
    EXPECT_EQ(LogAvec("Wheatstone: Err: Blade").size(), 2);
    EXPECT_TRUE(JusquaTcp([&] { return retenu.Accepte() == 2; })) << "the desk takes the late connection";
}

TEST_F(LienWheatstoneTest, UneErreurEstLoggeeSauf11103) {
    // Errors are raised directly on the socket, with no network involved. The exact comparison
    // below covers both halves: 10061 is logged once and 11103 leaves no line.
    Lien().Socket().DeclencheErreur(11103, QStringLiteral("ignored"));
    Lien().Socket().DeclencheErreur(10061, QStringLiteral("Connection refused"));
    EXPECT_EQ(LogAvec("Wheatstone: Err:"), QStringList{"Wheatstone: Err: 10061: Connection refused"});
    // The logged error must reach the incident list as well.
    EXPECT_EQ(ListeIncidents().NbItems() > 0, true);
}

} // namespace

namespace {

// A seeded stream of random bytes and of mutated desk messages: the receiver neither crashes nor
// touches a box outside its 32.
TEST_F(LienWheatstoneTest, UnFluxAleatoireNeFaitPasTomberLeLien) {
    Connecte();
    // The fixed seed gives the same stream at each run, so a failure can be repeated.
    std::mt19937 alea(20261217);
    // Besides ordinary messages there are line numbers far too large and negative, so mutation
    // also starts from values outside the 32 boxes.
    const QByteArray modeles[] = {"<SLIOEVENT:3|LVL:1>", "<SYS|SLIO:4>", "<SLIOEVENT:99999999999|LVL:1>",
                                  "<SLIOEVENT:-5|LVL:1>", "<SLIOEVENT:32|LVL:0>"};
    for (int n = 0; n < 300; ++n) {
        QByteArray morceau;
        if (alea() % 2) {
            morceau = modeles[alea() % std::size(modeles)];
            // Two bytes are overwritten at random places, which may hit a bracket, the bar or a
            // digit and leaves the message almost right.
            for (int k = 0; k < 2; ++k)
                morceau[static_cast<qsizetype>(alea() % morceau.size())] = static_cast<char>(alea() % 256);
        } else {
            // From 0 to 39 bytes, so an empty piece occurs too.
            const int taille = static_cast<int>(alea() % 40);
            for (int k = 0; k < taille; ++k)
                morceau += static_cast<char>(alea() % 256);
        }
        pupitre->Envoie(morceau);
        // The loop turns only at every tenth piece, so several can pile up and be read together,
        // cut at no particular place.
        if (n % 10 == 0) QCoreApplication::processEvents();
    }
    pupitre->Envoie(">\r\n<SLIOEVENT:31|LVL:1>");
    ASSERT_TRUE(JusquaTcp([] { return ::Setup().CheckGPIOInOutWheatstone[30].Cochee(); }));
    EXPECT_TRUE(Lien().WheatstoneConnecte());
}

} // namespace
