// The Axia GPIO link against a fake node (a Qt TCP server on 127.0.0.2): the opening lines, the
// received lines by table -> input boxes, contact reports and log lines, the BEGIN ... END block, a
// line split across writes, and the output commands sent back to the node.

#include "fixture_contacts.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_fichier.h"
#include "gpio/lien_axia.h"
#include "gpio/sorties_on_air.h"
#include "pair_tcp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "support/lignes_log.h"

#include <QTimer>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

namespace {

class LienAxiaTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        noeud = std::make_unique<PairTcp>();
        FrmSetup& s = ::Setup();
        s.TexteGPIOAxia[0].DefinitTexte(QStringLiteral("127.0.0.2"));
        s.TexteGPIOAxia[1].DefinitTexte(noeud->PortTexte());
        s.CheckGPIOAxia[0].DefinitValeur(1);
        TraceGPIOAxia = true;
        // Inputs of port 2 and 3 drive pipe 2 (no output: no cart plays); input 0 drives none.
        for (int i = 1; i < 40; ++i)
            EntreesGPIOAxia[static_cast<size_t>(i)] = EntreeGPIO{-1, 2};
        EntreesGPIOAxia[0] = EntreeGPIO{-1, -1};
    }
    void TearDown() override {
        noeud.reset();
        TraceGPIOAxia = false;
        EntreesGPIOAxia.fill(EntreeGPIO{});
        ContactsTest::TearDown();
    }
    void Connecte() {
        ::Setup().CommandGPIOAxia_Click(0);
        ASSERT_TRUE(noeud->AttendRecu("ADD GPI\r\n"));
        ASSERT_TRUE(JusquaTcp([&] { return gpio->Axia().Socket().State() == 7; }));
    }
    // Writes the text as the node and waits until the link read it.
    void Recoit(const QByteArray& texte) {
        const int avant = static_cast<int>(::Setup().ListeGPIOAxia.NbItems());
        noeud->Envoie(texte);
        JusquaTcp([&] { return ::Setup().ListeGPIOAxia.NbItems() > avant; }, 3000);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    static QStringList Entrees() {
        QStringList c;
        for (int i = 0; i < 40; ++i)
            if (::Setup().CheckGPIOAxiaIn[static_cast<size_t>(i)].Cochee()) c << QString::number(i);
        return c;
    }
    static QStringList Sorties() {
        QStringList c;
        for (int i = 0; i < 40; ++i)
            if (::Setup().CheckGPIOAxiaOut[static_cast<size_t>(i)].Cochee()) c << QString::number(i);
        return c;
    }
    // The link's own log lines that are always written, and its summaries.
    static QStringList LignesAxia() {
        QStringList l;
        for (const QString& t : LogAvec(QStringLiteral("GPIO Axia: ")))
            if (t.contains(QStringLiteral("Err:")) || t.contains(QStringLiteral("Receipt")) ||
                t.contains(QStringLiteral("|Port:")) || t.contains(QStringLiteral("Pipe < 0")))
                l << t;
        return l;
    }

    std::unique_ptr<PairTcp> noeud;
};

TEST_F(LienAxiaTest, LaConnexionEnvoieLesTroisLignesDOuvertureEtLeStatutSuit) {
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Texte(), QStringLiteral("Déconnecté"));
    Connecte();
    EXPECT_EQ(noeud->recu, QByteArray("LOGIN\r\nADD GPO\r\nADD GPI\r\n"));
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Texte(), QStringLiteral("Connecté"));
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Couleur(), 0);
    EXPECT_EQ(LogAvec("GPIO Axia: Connected").size(), 1);
    noeud->Ferme();
    ASSERT_TRUE(
        JusquaTcp([] { return ::Setup().LabelEtatGPIOAxia.Texte() == QStringLiteral("Déconnecté"); }));
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Couleur(), 255);
    EXPECT_EQ(LogAvec("GPIO Axia: Disconnected").size(), 2) << "one at Connecter, one at the node's close";
}

TEST_F(LienAxiaTest, SansActifLesBoutonsNeFontRien) {
    ::Setup().CheckGPIOAxia[0].DefinitValeur(0);
    EXPECT_FALSE(::Setup().CommandGPIOAxia[0].Active());
    ::Setup().CommandGPIOAxia_Click(0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(noeud->connexions, 0);
    EXPECT_EQ(gpio->Axia().Socket().State(), 0);
}

struct CasLigne {
    const char* nom;
    const char* ligne;
    const char* entrees; // input boxes ticked after, blank-separated
    QStringList logs;
};

void PrintTo(const CasLigne& c, std::ostream* os) {
    *os << c.nom;
}

const CasLigne kLignes[] = {
    {"PetitEtGrandL",
     "GPO 2 lLhHx",
     "5 6",
     {"GPIO Axia: Receipt on peripheral: 5 |Contact On  |Pipe: 2",
      "GPIO Axia: Receipt on peripheral: 6 |Contact On  |Pipe: 2", "GPIO Axia: In |Port: 2 |Data: 1 2"}},
    {"PortZero", "GPO 0 lllll", "", {}},
    {"PortLettre", "GPO x lllll", "", {}},
    {"PortNeuf", "GPO 9 lllll", "", {"GPIO Axia: Err: NoPort out of range: 40 |9"}},
    {"PortDix",
     "GPO 10 lllll",
     "1 2 3 4",
     {"GPIO Axia: Receipt on peripheral: 1 |Contact On  |Pipe: 2",
      "GPIO Axia: Receipt on peripheral: 2 |Contact On  |Pipe: 2",
      "GPIO Axia: Receipt on peripheral: 3 |Contact On  |Pipe: 2",
      "GPIO Axia: Receipt on peripheral: 4 |Contact On  |Pipe: 2", "GPIO Axia: In |Port: 1 |Data: 2 3 4 5"}},
    {"EtatCourt",
     "gpo 3 l",
     "10",
     {"GPIO Axia: Receipt on peripheral: 10 |Contact On  |Pipe: 2", "GPIO Axia: In |Port: 3 |Data: 1"}},
    {"SansEtat", "GPO 4", "", {}},
    {"SansPipe",
     "GPO 1 lhhhh",
     "",
     {"GPIO Axia: Data arrival: No Action: Pipe < 0", "GPIO Axia: In |Port: 1 |Data: 1"}},
    {"ToutOuvert", "GPO 2 hhhhh", "", {"GPIO Axia: In |Port: 2 |No more receipt"}},
    {"Erreur", "ERROR 1001 bad", "", {"GPIO Axia: Err: ERROR 1001 bad"}},
    {"Inconnue", "VER 2.1", "", {"GPIO Axia: Receipt: VER 2.1"}},
    {"CaracteresDeControle", "VER\x01\x1b", "", {"GPIO Axia: Receipt: VER\\x01\\x1B"}},
    {"GPIHorsBloc", "GPI 1 lllll", "", {}},
};

class LigneAxia : public LienAxiaTest, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(LigneAxia, UneLigneRecueDonneLesCasesEtLeLog) {
    const CasLigne& c = GetParam();
    Connecte();
    ListeLog().Vide();
    Recoit(QByteArray(c.ligne) + "\r\n");
    EXPECT_EQ(Entrees(), QString::fromLatin1(c.entrees).split(u' ', Qt::SkipEmptyParts));
    EXPECT_EQ(LignesAxia(), c.logs);
    EXPECT_TRUE(Sorties().isEmpty());
    EXPECT_TRUE(
        ::Setup()
            .ListeGPIOAxia.Item(::Setup().ListeGPIOAxia.NbItems() - 1)
            .endsWith(QStringLiteral(": ") +
                      QString::fromLatin1(c.ligne).replace(u'\x01', "\\x01").replace(u'\x1b', "\\x1B")));
}

INSTANTIATE_TEST_SUITE_P(Axia, LigneAxia, ::testing::ValuesIn(kLignes),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(LienAxiaTest, LaMemeLigneDeuxFoisNeRapporteRienLaSecondeFois) {
    Connecte();
    Recoit("GPO 2 lhhhh\r\n");
    ListeLog().Vide();
    Recoit("GPO 2 lhhhh\r\n");
    EXPECT_TRUE(LogAvec("Receipt on peripheral").isEmpty());
    Recoit("GPO 2 hhhhh\r\n");
    EXPECT_EQ(LogAvec("Receipt on peripheral"),
              QStringList{"GPIO Axia: Receipt on peripheral: 5 |Contact Off |Pipe: 2"});
}

TEST_F(LienAxiaTest, UnBlocRegleLesSortiesEtChaqueCaseChangeeRepartVersLeNoeud) {
    Connecte();
    noeud->recu.clear();
    Recoit("BEGIN\r\nGPI 2 hlhhl\r\nEND\r\nGPI 3 lllll\r\n");
    EXPECT_EQ(Sorties(), (QStringList{"6", "9"}));
    ASSERT_TRUE(noeud->AttendRecu("GPI 2 hlhhl\r\n"));
    EXPECT_EQ(noeud->recu, QByteArray("GPI 2 hlhhh\r\nGPI 2 hlhhl\r\n"));
    EXPECT_TRUE(LogAvec("GPIO Axia: Out |Port: 2 |Data: 2 5").size() == 1);
}

TEST_F(LienAxiaTest, UnBlocOuvertDansUnEnvoiCouvreLesLignesDuSuivant) {
    Connecte();
    Recoit("BEGIN\r\n");
    Recoit("GPI 1 lhhhh\r\nEND\r\n");
    EXPECT_EQ(Sorties(), QStringList{"0"});
    // The block ended: a GPI line after it changes nothing.
    Recoit("GPI 1 hhhhh\r\n");
    EXPECT_EQ(Sorties(), QStringList{"0"});
}

// A block of 50 000 lines from the node: its first lines are logged and one line says how many more
// came; the lines past them still act, and the first line after the block is logged again.
TEST_F(LienAxiaTest, UnBlocDeCinquanteMilleLignesLogueSesPremieresPuisUnResume) {
    Connecte();
    ListeLog().Vide();
    QByteArray bloc = "BEGIN\r\n";
    for (int i = 0; i < 50000; ++i)
        bloc += "VER " + QByteArray::number(i) + "\r\n";
    bloc += "GPI 2 hlhhl\r\nEND\r\n";
    for (qsizetype debut = 0; debut < bloc.size(); debut += 64 * 1024)
        noeud->Envoie(bloc.mid(debut, 64 * 1024));
    ASSERT_TRUE(JusquaTcp([] { return Sorties() == QStringList{"6", "9"}; })) << "the block's last line acts";
    const QStringList recus = LogAvec("GPIO Axia: Receipt: VER");
    ASSERT_EQ(recus.size(), 19) << "BEGIN and the next 19 lines";
    EXPECT_EQ(recus.first(), QStringLiteral("GPIO Axia: Receipt: VER 0"));
    EXPECT_EQ(recus.last(), QStringLiteral("GPIO Axia: Receipt: VER 18"));
    EXPECT_EQ(LogAvec("not logged"), QStringList{"GPIO Axia: Data arrival: 49983 more lines not logged"});
    EXPECT_TRUE(LogAvec("GPIO Axia: Out |Port: 2").isEmpty()) << "the GPI line acted unlogged";
    EXPECT_LT(ListeLog().NbItems(), 100);
    Recoit("VER apres\r\n");
    EXPECT_EQ(LogAvec("GPIO Axia: Receipt: VER apres").size(), 1);
    EXPECT_EQ(LogAvec("not logged").size(), 1);
}

// The node's block of GPI lines: the first eight set a pattern on each port, the same eight come again
// and again, the last eight set another. What the boxes end as and what goes back to the node are those
// of the Part's handling line after line: every output box that changes sends its port's command,
// with the boxes as they stand then.
struct BlocGPI {
    QByteArray texte;
    QStringList sorties;
    QByteArray renvoye;
};

BlocGPI BlocDeLignes(int lignes) {
    const char* avant[] = {"lhhhh", "hlhhh", "hhlhh", "hhhlh", "hhhhl", "llhhh", "hhhll", "lhlhl"};
    const char* apres[] = {"hhhhh", "llhhh", "hhlhh", "lllll", "hhhhh", "hlhhh", "hhhll", "hhhhl"};
    BlocGPI bloc;
    bool boites[40] = {};
    for (int i = 0; i < lignes; ++i) {
        const int port = i % 8;
        const QByteArray etats = i >= lignes - 8 ? apres[port] : avant[port];
        bloc.texte += "GPI " + QByteArray::number(port + 1) + " " + etats + "\r\n";
        for (int b = 0; b < 5; ++b) {
            bool& boite = boites[port * 5 + b];
            if (boite == (etats[b] == 'l')) continue;
            boite = !boite;
            bloc.renvoye += "GPI " + QByteArray::number(port + 1) + " ";
            for (int k = 0; k < 5; ++k)
                bloc.renvoye += boites[port * 5 + k] ? 'l' : 'h';
            bloc.renvoye += "\r\n";
        }
    }
    for (int i = 0; i < 40; ++i)
        if (boites[i]) bloc.sorties << QString::number(i);
    return bloc;
}

// A block of 50 000 GPI lines, then an input line that closes a contact and one that opens it, as the
// node writes them: handled in slices, the event loop turning in between, and ending as if read at
// once. The log's growth is printed.
TEST_F(LienAxiaTest, UnBlocDeCinquanteMilleLignesLaisseTournerLaBoucleEtFinitCommeLuDUnCoup) {
    Connecte();
    noeud->recu.clear();
    ListeLog().Vide();
    const BlocGPI bloc = BlocDeLignes(50000);
    const QByteArray texte = "BEGIN\r\n" + bloc.texte + "END\r\nGPO 2 lhhhh\r\nGPO 2 hhhhh\r\n";
    // Turns of the event loop while lines wait.
    int tours = 0;
    QTimer tic;
    tic.setInterval(0);
    QObject::connect(&tic, &QTimer::timeout, [&] { tours += gpio->Axia().LignesEnAttente() > 0 ? 1 : 0; });
    tic.start();
    for (qsizetype debut = 0; debut < texte.size(); debut += 64 * 1024)
        noeud->Envoie(texte.mid(debut, 64 * 1024));
    ASSERT_TRUE(JusquaTcp([] { return !LogAvec("Receipt on peripheral: 5 |Contact Off").isEmpty(); }));
    ASSERT_TRUE(noeud->AttendTaille(bloc.renvoye.size()));
    tic.stop();
    EXPECT_EQ(Sorties(), bloc.sorties);
    EXPECT_EQ(noeud->recu, bloc.renvoye);
    EXPECT_TRUE(Entrees().isEmpty());
    EXPECT_EQ(LogAvec("Receipt on peripheral: 5"),
              (QStringList{"GPIO Axia: Receipt on peripheral: 5 |Contact On  |Pipe: 2",
                           "GPIO Axia: Receipt on peripheral: 5 |Contact Off |Pipe: 2"}))
        << "the lines after the block acted after it, in their order";
    EXPECT_EQ(LogAvec("not logged"), QStringList{"GPIO Axia: Data arrival: 49982 more lines not logged"});
    EXPECT_GE(tours, 100) << "a thousand slices of 50 lines, the loop turning between them";
    EXPECT_EQ(gpio->Axia().LignesEnAttente(), 0u);
    qsizetype octets = 0;
    for (const QString& l : ListeLog().Items())
        octets += l.size() + 2;
    std::cout << "Axia block of 50 000 lines: log growth " << octets << " bytes in " << ListeLog().NbItems()
              << " lines, " << tours << " turns of the event loop\n";
    EXPECT_LT(octets, 64 * 1024);
}

// A node stuck in a loop: 20 000 input lines that each close or open port 2's five contacts, in two
// bursts a second of the program's clock apart. The lines they cause count against the node as a UDP
// peer's do: in each second its first lines, then one summary.
TEST_F(LienAxiaTest, VingtMilleLignesDEntreesNAjoutentQueQuelquesKiloOctetsAuLog) {
    Connecte();
    horloge.pasParCession = 0;
    ListeLog().Vide();
    constexpr int Rafales = 2, ParRafale = 10000;
    for (int rafale = 0; rafale < Rafales; ++rafale) {
        QByteArray texte;
        for (int i = 0; i < ParRafale; ++i)
            texte += i % 2 == 0 ? "GPO 2 lllll\r\n" : "GPO 2 hhhhh\r\n";
        // The burst's last line, which the link's list shows once it is read.
        const QByteArray fin = "VER fin " + QByteArray::number(rafale);
        texte += fin + "\r\n";
        for (qsizetype debut = 0; debut < texte.size(); debut += 64 * 1024)
            noeud->Envoie(texte.mid(debut, 64 * 1024));
        ASSERT_TRUE(JusquaTcp([&] {
            const ControleListe& liste = ::Setup().ListeGPIOAxia;
            return liste.NbItems() > 0 && liste.Item(liste.NbItems() - 1).endsWith(QString::fromLatin1(fin));
        }));
        horloge.Avance(1000);
    }
    TraceLogEnAttente();
    const qsizetype octets = OctetsLignesLog();
    std::cout << Rafales * ParRafale << " node lines: log growth " << octets << " bytes in "
              << ListeLog().NbItems() << " lines\n";
    const QStringList resumes = LogAvec("more lines from 127.0.0.2 not logged in one second");
    EXPECT_EQ(resumes.size(), Rafales) << resumes.join('\n').toStdString();
    EXPECT_LT(octets, Rafales * (OctetsParSecondeExpediteur + 1024));
}

// A node stuck in a loop for a minute of the program's clock: 1 000 lines a second, each read on its own
// as a node sends them one by one, each opening or closing port 2's contacts (the trace option on and
// off): the log grows by under 1 MB in the minute.
class LienAxiaFlot : public LienAxiaTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LienAxiaFlot, MilleLignesParSecondePendantUneMinuteAjoutentMoinsDUnMegaOctetAuLog) {
    TraceGPIOAxia = GetParam();
    Connecte();
    horloge.pasParCession = 0;
    int lectures = 0;
    QObject::connect(&gpio->Axia().Socket(), &sockets::Winsock::DataArrival, noeud.get(),
                     [&](qint64) { ++lectures; });
    ListeLog().Vide();
    qsizetype octets = 0;
    std::map<QString, qsizetype> parGenre;
    const auto compte = [&] {
        TraceLogEnAttente();
        for (const QString& l : ListeLog().Items()) {
            octets += l.size() + 2;
            parGenre[GenreLigneLog(l.section(QStringLiteral(" :"), -1).trimmed())] += l.size() + 2;
        }
        ListeLog().Vide();
    };
    constexpr int Secondes = 60, ParEcriture = 1, Ecritures = 1000;
    for (int s = 0; s < Secondes; ++s) {
        for (int e = 0; e < Ecritures; ++e) {
            QByteArray texte;
            for (int i = 0; i < ParEcriture; ++i)
                texte += (e * ParEcriture + i) % 2 == 0 ? "GPI 2 lllll\r\n" : "GPI 2 hhhhh\r\n";
            if (e == Ecritures - 1) texte += "VER fin " + QByteArray::number(s) + "\r\n";
            noeud->Envoie(texte);
            // Read before the next comes.
            const int avant = lectures;
            JusquaTcp([&] { return lectures > avant; });
        }
        const QString fin = QStringLiteral("VER fin %1").arg(s);
        ASSERT_TRUE(JusquaTcp([&] {
            const ControleListe& liste = ::Setup().ListeGPIOAxia;
            return liste.NbItems() > 0 && liste.Item(liste.NbItems() - 1).endsWith(fin);
        }));
        horloge.Avance(1000);
        compte();
    }
    std::cout << "Axia node at 1 000 lines a second for a minute (trace " << GetParam() << "): log growth "
              << octets << " bytes\n";
    for (const auto& [genre, n] : parGenre)
        if (n > 20000) std::cout << "  " << genre.toStdString() << ": " << n << "\n";
    EXPECT_LT(octets, 1000000);
}

INSTANTIATE_TEST_SUITE_P(Trace, LienAxiaFlot, ::testing::Bool());

// The node closes the connection right behind a long run of lines: its closing is handled after them.
TEST_F(LienAxiaTest, LaFermetureDuNoeudVientApresLesLignesQuIlAEnvoyeesAvant) {
    Connecte();
    ListeLog().Vide();
    QByteArray texte;
    for (int i = 0; i < 20000; ++i)
        texte += "GPO 3 hhhhh\r\n";
    texte += "GPO 3 lhhhh\r\n";
    noeud->Envoie(texte);
    noeud->Ferme();
    ASSERT_TRUE(JusquaTcp([] { return !LogAvec("GPIO Axia: Disconnected").isEmpty(); }));
    EXPECT_EQ(Entrees(), QStringList{"10"});
    const QStringList lignes = LogAvec("GPIO Axia: ");
    const auto contact = lignes.indexOf("GPIO Axia: Receipt on peripheral: 10 |Contact On  |Pipe: 2");
    ASSERT_GE(contact, 0) << lignes.join('\n').toStdString();
    EXPECT_GT(lignes.indexOf("GPIO Axia: Disconnected"), contact);
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Texte(), QStringLiteral("Déconnecté"));
}

// "Déconnecter" in the middle of a long block: the lines still waiting are not acted on, and say so.
TEST_F(LienAxiaTest, DeconnecterPendantUnBlocLaisseLeResteSansEffet) {
    Connecte();
    QByteArray texte;
    for (int i = 0; i < 50000; ++i)
        texte += "GPO 3 hhhhh\r\n";
    texte += "GPO 3 lhhhh\r\n";
    noeud->Envoie(texte);
    ASSERT_TRUE(JusquaTcp([&] { return gpio->Axia().LignesEnAttente() > 0; }));
    ::Setup().CommandGPIOAxia_Click(2);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gpio->Axia().LignesEnAttente(), 0u);
    EXPECT_TRUE(Entrees().isEmpty()) << "the block's last line was not acted on";
    const QStringList restes = LogAvec("lines received not acted on");
    ASSERT_EQ(restes.size(), 1);
    EXPECT_TRUE(restes[0].endsWith(" lines received not acted on: disconnected")) << restes[0].toStdString();
}

TEST_F(LienAxiaTest, UneLigneEcriteEnDeuxFoisEstLueEntiere) {
    Connecte();
    noeud->Envoie("GPO 2 ll");
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(Entrees().isEmpty()) << "half a line waits";
    Recoit("hhl\r\n");
    EXPECT_EQ(Entrees(), (QStringList{"5", "6", "9"}));
    EXPECT_TRUE(LogAvec("GPIO Axia: Receipt:").isEmpty());
}

TEST_F(LienAxiaTest, LesFinsDeLigneSontNormalisees) {
    Connecte();
    Recoit(QByteArray("GPO 2 l\n\nGPO 3 l\nGPO 4 \0l\r\n", 27));
    EXPECT_EQ(Entrees(), (QStringList{"5", "10", "15"}));
}

TEST_F(LienAxiaTest, LaSortieOnAirCinquanteTroisEnvoieLePort8) {
    Connecte();
    noeud->recu.clear();
    Gpio::LeveSortieAxia(37);
    ASSERT_TRUE(noeud->AttendRecu("GPI 8 hhlhh\r\n"));
    EXPECT_EQ(noeud->recu, QByteArray("GPI 8 hhlhh\r\n"));
}

TEST_F(LienAxiaTest, EnvoyerPasseParLaBoiteAuxLettres) {
    Connecte();
    noeud->recu.clear();
    ::Setup().TexteGPIOAxia[2].DefinitTexte(QStringLiteral("PING"));
    ::Setup().CommandGPIOAxia_Click(1);
    ASSERT_TRUE(noeud->AttendRecu("PING\r\n"));
    EXPECT_EQ(::Setup().TexteGPIOAxia[3].Texte(), QString());
    ::Setup().TexteGPIOAxia[2].DefinitTexte(QStringLiteral("   "));
    ::Setup().CommandGPIOAxia_Click(1);
    ::Setup().TexteGPIOAxia[2].DefinitTexte(QStringLiteral("X"));
    ::Setup().CommandGPIOAxia_Click(1);
    ASSERT_TRUE(noeud->AttendRecu("X\r\n"));
    EXPECT_EQ(noeud->recu, QByteArray("PING\r\nX\r\n")) << "a blank text sends nothing";
}

TEST_F(LienAxiaTest, DeconnecterFermeEtNeReconnectePas) {
    Connecte();
    ::Setup().CommandGPIOAxia_Click(2);
    EXPECT_EQ(gpio->Axia().Socket().State(), 0);
    EXPECT_EQ(::Setup().LabelEtatGPIOAxia.Texte(), QStringLiteral("Déconnecté"));
    // A send while closed is reported and the mailbox emptied all the same.
    ::Setup().TexteGPIOAxia[3].DefinitTexte(QStringLiteral("LOST"));
    EXPECT_EQ(::Setup().TexteGPIOAxia[3].Texte(), QString());
    EXPECT_FALSE(LogAvec("TexteGPIOAxia_Change").isEmpty());
    EXPECT_EQ(noeud->connexions, 1);
}

TEST_F(LienAxiaTest, LaListeEstVideeAuDelaDeDeuxCentsLignes) {
    Connecte();
    QByteArray texte;
    for (int i = 0; i < 201; ++i)
        texte += "VER " + QByteArray::number(i) + "\r\n";
    Recoit(texte);
    ASSERT_TRUE(JusquaTcp([] {
        return ::Setup().ListeGPIOAxia.Item(::Setup().ListeGPIOAxia.NbItems() - 1).endsWith("VER 200");
    }));
    EXPECT_EQ(::Setup().ListeGPIOAxia.NbItems(), 201);
    Recoit("VER x\r\n");
    EXPECT_EQ(::Setup().ListeGPIOAxia.NbItems(), 1);
}

TEST_F(LienAxiaTest, UneErreurDeSocketEstEncadree) {
    gpio->Axia().Socket().DeclencheErreur(10061, QStringLiteral("Connection refused"));
    EXPECT_EQ(LogAvec("Err: SocketRAMITCP"),
              QStringList{"Err: SocketRAMITCP: Err: 10061 Connection refused |SocketGPIOAxia"});
}

} // namespace

namespace {

// A seeded stream of random bytes and of mutated node lines: the parser neither crashes nor touches a
// box outside the 40 of each row.
TEST_F(LienAxiaTest, UnFluxAleatoireNeFaitPasTomberLeLien) {
    Connecte();
    TraceGPIOAxia = false;
    std::mt19937 alea(20261217);
    const QByteArray modeles[] = {"GPO 2 lhlhl\r\n", "GPI 8 hhlhh\r\n", "BEGIN\r\n",
                                  "END\r\n",         "ERROR x\r\n",     "GPO 9 lllll\r\n"};
    for (int n = 0; n < 300; ++n) {
        QByteArray morceau;
        if (alea() % 2) {
            morceau = modeles[alea() % std::size(modeles)];
            for (int k = 0; k < 3; ++k)
                morceau[static_cast<qsizetype>(alea() % morceau.size())] = static_cast<char>(alea() % 256);
        } else {
            const int taille = static_cast<int>(alea() % 40);
            for (int k = 0; k < taille; ++k)
                morceau += static_cast<char>(alea() % 256);
        }
        noeud->Envoie(morceau);
        if (n % 10 == 0) QCoreApplication::processEvents();
    }
    noeud->Envoie("\r\nVER end\r\n");
    ASSERT_TRUE(JusquaTcp([] {
        const ControleListe& l = ::Setup().ListeGPIOAxia;
        return l.NbItems() > 0 && l.Item(l.NbItems() - 1).endsWith(QStringLiteral("VER end"));
    }));
    EXPECT_EQ(gpio->Axia().Socket().State(), 7);
}

} // namespace
