// The Wheatstone SLIO link against a fake desk (a Qt TCP server on 127.0.0.2) with the fake clock:
// the count answered by the subscriptions, line events by table, several events in one write and one
// event in two writes, the time-out, and the keep-alive reopening a dropped connection.

#include "fixture_contacts.h"
#include "gpio/lien_wheatstone.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <iterator>
#include <memory>
#include <random>

namespace {

class LienWheatstoneTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        pupitre = std::make_unique<PairTcp>();
        pupitre->surRecu = [this](const QByteArray& octets) {
            if (octets.contains("<SYS?SLIO>") && !muet) pupitre->Envoie("<SYS|SLIO:" + compte + ">\r\n");
        };
        FrmSetup& s = ::Setup();
        s.TexteGPIOWheatstone[0].DefinitTexte(QStringLiteral("127.0.0.2"));
        s.TexteGPIOWheatstone[1].DefinitTexte(pupitre->PortTexte());
        s.CheckGPIOWheatstone[0].DefinitValeur(1);
        for (int i = 0; i < 32; ++i)
            EntreesGPIOWheatstone[static_cast<size_t>(i)] = EntreeGPIO{-1, 2};
    }
    void TearDown() override {
        pupitre.reset();
        EntreesGPIOWheatstone.fill(EntreeGPIO{});
        ContactsTest::TearDown();
    }
    Gpio::LienWheatstone& Lien() { return gpio->Wheatstone(); }
    void Connecte() {
        ::Setup().CommandGPIOWheatstone_Click(0);
        ASSERT_TRUE(Lien().WheatstoneConnecte());
    }
    void Recoit(const QByteArray& texte) {
        const int avant = static_cast<int>(::Setup().ListeWheatstone.NbItems());
        pupitre->Envoie(texte);
        JusquaTcp([&] { return ::Setup().ListeWheatstone.NbItems() > avant; }, 3000);
    }
    static QStringList Lignes() {
        QStringList c;
        for (int i = 0; i < 32; ++i)
            if (::Setup().CheckGPIOInOutWheatstone[static_cast<size_t>(i)].Cochee())
                c << QString::number(i + 1);
        return c;
    }
    static QStringList Liste() {
        QStringList l;
        for (const QString& t : ::Setup().ListeWheatstone.Items())
            l << t.mid(QStringLiteral("14:05:09:042: ").size());
        return l;
    }

    std::unique_ptr<PairTcp> pupitre;
    QByteArray compte = "4";
    bool muet = false;
};

TEST_F(LienWheatstoneTest, LeCompteQuatreEstSuiviDesQuatreAbonnements) {
    Connecte();
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n<SLIOSUB:1|LVL:1>\r\n<SLIOSUB:2|LVL:1>\r\n"
                                        "<SLIOSUB:3|LVL:1>\r\n<SLIOSUB:4|LVL:1>\r\n"));
    EXPECT_EQ(Lien().NbLignesSLIO(), 4);
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Connecté"));
    EXPECT_TRUE(Lien().Timer().isActive());
    EXPECT_EQ(Liste().mid(0, 2),
              (QStringList{"Status changed: Connecting", "Status changed: Connected to 127.0.0.2"}));
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Try to connect: 127.0.0.2:" + pupitre->PortTexte()).size(), 1);
}

TEST_F(LienWheatstoneTest, SansReponseAuCompteAucunAbonnement) {
    muet = true;
    Connecte();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pupitre->recu, QByteArray("<SYS?SLIO>\r\n"));
    EXPECT_TRUE(Lien().WheatstoneConnecte());
}

struct CasEvenement {
    const char* nom;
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
    ListeLog().Vide();
    for (const QByteArray& e : c.envois)
        Recoit(e);
    EXPECT_EQ(Lignes(), QString::fromLatin1(c.lignes).split(u' ', Qt::SkipEmptyParts));
    EXPECT_EQ(LogAvec("Receipt on peripheral"), c.contacts);
    EXPECT_TRUE(Liste().last().startsWith(QStringLiteral("Receive: ")));
}

INSTANTIATE_TEST_SUITE_P(Wheatstone, EvenementWheatstone, ::testing::ValuesIn(kEvenements),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(LienWheatstoneTest, LeTexteRecuEstEchappeDansLaListe) {
    Connecte();
    Recoit("<X>\x01\tB");
    EXPECT_EQ(Liste().last(), QStringLiteral("Receive: <X>\\x01\\x09B"));
}

TEST_F(LienWheatstoneTest, SansPupitreLAttenteFinitEnTimeOut) {
    pupitre->Arrete();
    ::Setup().TexteGPIOWheatstone[1].DefinitTexte(QStringLiteral("1"));
    const int64_t avant = horloge.tick;
    ::Setup().CommandGPIOWheatstone_Click(0);
    EXPECT_GT(static_cast<int64_t>(horloge.tick) - avant, 5000);
    EXPECT_EQ(LogAvec("Wheatstone: Err: Blade"),
              (QStringList{"Wheatstone: Err: Blade: 0: TimeOut",
                           "Wheatstone: Err: Blade: Unable to connect: 127.0.0.2:1"}));
    EXPECT_FALSE(Lien().Timer().isActive());
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Déconnecté"));
}

TEST_F(LienWheatstoneTest, UneAdresseVideNeFaitQueLeLog) {
    ::Setup().TexteGPIOWheatstone[0].DefinitTexte(QStringLiteral("  "));
    ::Setup().CommandGPIOWheatstone_Click(0);
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Try to connect:").size(), 1);
    EXPECT_TRUE(LogAvec("Wheatstone: Err").isEmpty());
    EXPECT_EQ(Lien().Socket().State(), 0);
}

TEST_F(LienWheatstoneTest, LeMaintienRouvreUneConnexionTombee) {
    Connecte();
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n"));
    pupitre->Ferme();
    ASSERT_TRUE(JusquaTcp([&] { return !Lien().WheatstoneConnecte(); }));
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Texte(), QStringLiteral("Déconnecté"));
    EXPECT_EQ(Liste().last(), QStringLiteral("Status changed: Closed"));
    pupitre->recu.clear();
    Lien().TimerWheatstone_Timer();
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
    ASSERT_TRUE(pupitre->AttendRecu("<SLIOSUB:4|LVL:1>\r\n\r\n")) << "an empty text sends a bare CR LF";
    ::Setup().CommandGPIOWheatstone_Click(2);
    EXPECT_FALSE(Lien().Timer().isActive());
    EXPECT_EQ(Lien().Socket().State(), 0);
    EXPECT_EQ(LogAvec("Wheatstone: Blade: Disconnected").size(), 1);
    EXPECT_EQ(::Setup().LabelEtatWheatstone.Couleur(), 255);
}

TEST_F(LienWheatstoneTest, UneErreurEstLoggeeSauf11103) {
    Lien().Socket().DeclencheErreur(11103, QStringLiteral("ignored"));
    Lien().Socket().DeclencheErreur(10061, QStringLiteral("Connection refused"));
    EXPECT_EQ(LogAvec("Wheatstone: Err:"), QStringList{"Wheatstone: Err: 10061: Connection refused"});
    EXPECT_EQ(ListeIncidents().NbItems() > 0, true);
}

} // namespace

namespace {

// A seeded stream of random bytes and of mutated desk messages: the receiver neither crashes nor
// touches a box outside its 32.
TEST_F(LienWheatstoneTest, UnFluxAleatoireNeFaitPasTomberLeLien) {
    Connecte();
    std::mt19937 alea(20261217);
    const QByteArray modeles[] = {"<SLIOEVENT:3|LVL:1>", "<SYS|SLIO:4>", "<SLIOEVENT:99999999999|LVL:1>",
                                  "<SLIOEVENT:-5|LVL:1>", "<SLIOEVENT:32|LVL:0>"};
    for (int n = 0; n < 300; ++n) {
        QByteArray morceau;
        if (alea() % 2) {
            morceau = modeles[alea() % std::size(modeles)];
            for (int k = 0; k < 2; ++k)
                morceau[static_cast<qsizetype>(alea() % morceau.size())] = static_cast<char>(alea() % 256);
        } else {
            const int taille = static_cast<int>(alea() % 40);
            for (int k = 0; k < taille; ++k)
                morceau += static_cast<char>(alea() % 256);
        }
        pupitre->Envoie(morceau);
        if (n % 10 == 0) QCoreApplication::processEvents();
    }
    pupitre->Envoie(">\r\n<SLIOEVENT:31|LVL:1>");
    ASSERT_TRUE(JusquaTcp([] { return ::Setup().CheckGPIOInOutWheatstone[30].Cochee(); }));
    EXPECT_TRUE(Lien().WheatstoneConnecte());
}

} // namespace
