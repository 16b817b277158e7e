// The network while the program starts and runs unattended, on the demo station: commands that arrive
// while the settings load has bound the links but the wall is not there yet wait, in order, and are
// carried out once the start-up has ended; a box met by a remote command or by the start-up does not
// wait for a click, and the program still answers a probe.

#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "main_window/frm_main.h"
#include "main_window/station_chargement.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/messages_udp.h"
#include "network/pair_udp.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/journaux_test.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

// The fake clock that also lets a test act at each yield of the program.
class HorlogeAVue : public HorlogeFactice {
public:
    void ApresCession() override {
        HorlogeFactice::ApresCession();
        if (aChaqueCession) aChaqueCession();
    }
    std::function<void()> aChaqueCession;
};

class DemarrageStationTest : public ChargementStationTest {
protected:
    void SetUp() override {
        optionsDemo = {"--morceaux", "2", "--secondes", "2"};
        if (!avecBanque) optionsDemo << "--sans-banque";
        ChargementStationTest::SetUp();
        InstalleReseau();
        montre.maintenant = Horloge_().maintenant;
        montre.tick = Horloge_().tick;
    }
    void TearDown() override {
        InstalleHorloge(&Horloge_());
        DesinstalleReseau();
        ChargementStationTest::TearDown();
    }
    void Ecrit(const char* section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    // Two receive links on 127.0.0.1, both taking the fake station on 127.0.0.2.
    void PrepareLiens(int port0, int port1) {
        racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        const int ports[] = {port0, port1};
        for (int i = 0; i < 2; ++i) {
            Ecrit("UDP_IN", QStringLiteral("IP_%1").arg(i), "127.0.0.1");
            Ecrit("UDP_IN", QStringLiteral("Port_%1").arg(i), QString::number(ports[i]));
            Ecrit("UDP_IN", QStringLiteral("Actif_%1").arg(i), "1");
            Ecrit("UDP_IN", QStringLiteral("PostesAutorises_%1").arg(i), "127.0.0.2");
        }
    }
    static int Etat(int cartouche) {
        return static_cast<int>(Tableur().Nombre(cartouche + 1, ColCart::Etat));
    }
    // The program answers a probe on the link's port.
    bool RepondSonde(int port) {
        const auto avant = station.octets.size();
        station.Envoie(BalisesUDP::Test, port);
        return Jusqua([&] { return station.octets.size() > avant; }) &&
               station.Textes().constLast() == QStringLiteral("<Info:Ok>");
    }
    static QStringList Journal() { return LignesJournal(); }
    static QStringList LignesErreur() { return Journal().filter(QStringLiteral("Err:")); }
    static QStringList Boites(const QList<DialoguesFactices::Question>& liste, const QString& debut) {
        QStringList textes;
        for (const auto& q : liste)
            if (q.texte.startsWith(debut)) textes << q.texte;
        return textes;
    }

    // The demo tool's first bank on the wall.
    bool avecBanque = false;
    // The program's clock, which also lets the test act at each of its yields.
    HorlogeAVue montre;
    PairUdp station{"127.0.0.2"};
    EcranSansAttenteTemoin ecran;
};

// The fake station sends a bank change and a load at the first yield after the links bind, long before
// the wall is laid out: both wait and are carried out, in order, once the start-up has ended.
TEST_F(DemarrageStationTest, ALoadAndABankChangeSentDuringTheStartAreCarriedOutOnceTheWallIsThere) {
    const int port0 = PortLibre(), port1 = PortLibre();
    PrepareLiens(port0, port1);
    const QString code = StationDemo::CodeMorceau(0, 1);
    bool envoyes = false;
    montre.aChaqueCession = [&] {
        if (envoyes || DemarrageTermine || !FrmMainBis() || !FrmMainBis()->Ecoute(0)) return;
        station.Envoie("<Do:Change><Bank:2>", port0);
        station.Envoie("<Do:Load><Cart:A1><Song:" + code + ">", port0);
        envoyes = true;
    };
    InstalleHorloge(&montre);
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(envoyes) << "the links were bound during the start";
    const QStringList journal = Journal();
    const auto arrivee = std::find_if(journal.begin(), journal.end(),
                                      [](const QString& l) { return l.startsWith("UDP: <From:127.0.0.2"); });
    const auto fin = std::find_if(journal.begin(), journal.end(),
                                  [](const QString& l) { return l.startsWith("Form_Load: End"); });
    ASSERT_NE(arrivee, journal.end());
    EXPECT_LT(arrivee - journal.begin(), fin - journal.begin()) << "the datagrams arrived during the start";

    ASSERT_TRUE(Jusqua([] { return Etat(0) == 1; }));
    EXPECT_EQ(FenetreFrmMain()->ComboBanque().ListIndex(), 2);
    EXPECT_EQ(Tableur().TextMatrix(1, ColCart::Morceau).trimmed(), code);
    EXPECT_EQ(Journal().filter("UDP: Receipt:"),
              QStringList({"UDP: Receipt: <Do:Change><Bank:2>",
                           "UDP: Receipt: <Do:Load><Cart:A1><Song:" + code + ">"}));
    EXPECT_EQ(LignesErreur(), QStringList{});
    EXPECT_TRUE(RepondSonde(port0));
}

// A receive port already taken at start: the settings load goes on without waiting for a click, the box
// is logged with the incidents and left on the screen, and the other link answers a probe.
TEST_F(DemarrageStationTest, ATakenPortAtStartHoldsNothing) {
    PairUdp occupant("127.0.0.1");
    const int port1 = PortLibre();
    PrepareLiens(occupant.Port(), port1);
    InstalleHorloge(&montre);
    ASSERT_TRUE(Charge());
    EXPECT_TRUE(DemarrageTermine);
    EXPECT_EQ(Boites(Dialogues_().questions, "Erreur avec le SocketUDP"), QStringList{})
        << "no box waited for a click";
    EXPECT_EQ(ecran.Commencant("Erreur avec le SocketUDP"),
              QStringList{"Erreur avec le SocketUDP # 0: Err: 10048\r\nAddress in use"});
    EXPECT_EQ(TextesIncidents().filter("Box not waited for: Erreur avec le SocketUDP # 0").size(), 1);
    EXPECT_TRUE(RepondSonde(port1));
}

// A remote Play of a cart whose sound file has gone: the box is logged with the incidents and left on
// the screen, nothing waits, the cart stays off the air and the next probe is answered.
TEST_F(DemarrageStationTest, ARemotePlayOfACartWithoutItsSoundHoldsNothing) {
    const int port0 = PortLibre(), port1 = PortLibre();
    PrepareLiens(port0, port1);
    InstalleHorloge(&montre);
    ASSERT_TRUE(Charge());
    station.Envoie("<Do:Load><Cart:A1><Song:" + StationDemo::CodeMorceau(0, 1) + ">", port0);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 1; }));
    for (const int colonne : {int(ColCart::Fichier), int(ColCart::FichierLocal)}) {
        const QString fichier = Tableur().TextMatrix(1, colonne);
        if (fichier.trimmed().isEmpty()) continue;
        const auto natif = CheminNatif(fichier);
        if (natif && QFile::exists(*natif)) {
            ASSERT_TRUE(QFile::remove(*natif));
        }
    }
    Dialogues_().questions.clear();
    station.Envoie("<Do:Play><Cart:A1>", port0);
    ASSERT_TRUE(Jusqua([] { return !Journal().filter("UDP: Receipt: <Do:Play>").isEmpty(); }));
    ASSERT_TRUE(RepondSonde(port0));
    EXPECT_EQ(Boites(Dialogues_().questions, "Pas de fichier son"), QStringList{})
        << "no box waited for a click";
    ASSERT_EQ(ecran.Commencant("Pas de fichier son").size(), 1);
    EXPECT_TRUE(ecran.Commencant("Pas de fichier son")[0].startsWith(
        QString::fromUtf8("Pas de fichier son associé à la cartouche A1 (")));
    EXPECT_EQ(
        TextesIncidents().filter(QString::fromUtf8("Box not waited for: Pas de fichier son associé")).size(),
        1);
    EXPECT_NE(Etat(0), 3);
}

// A folder in the place of each sound file of the song: its cart cannot find its sound.
void CacheSons(const QString& dossier, const QString& code) {
    const QStringList sons = QDir(dossier).entryList({code + QStringLiteral(".*")}, QDir::Files);
    ASSERT_FALSE(sons.isEmpty()) << dossier.toStdString();
    for (const QString& son : sons) {
        ASSERT_TRUE(QFile::remove(dossier + u'/' + son));
        ASSERT_TRUE(QDir(dossier).mkdir(son)) << "a folder in the sound's place";
    }
}

// A remote Load of a song whose sound cannot be reached, once the start has ended: the Load is over at
// once (its lines in the log), and the question whether to remove the cart waits for the operator
// without holding the station: meanwhile a probe is answered and a Stop of the cart on air carried out.
TEST_F(DemarrageStationTest, ARemoteLoadsMissingSoundQuestionHoldsNeitherProbesNorCommands) {
    PrepareLiens(0, 0);
    InstalleHorloge(&montre);
    ASSERT_TRUE(Charge());
    const int port0 = FrmMainBis()->SocketUDP[0].LocalPort();
    station.Envoie("<Do:Load><Cart:A1><Song:" + StationDemo::CodeMorceau(0, 1) + ">", port0);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 1; }));
    station.Envoie("<Do:Play><Cart:A1>", port0);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 3; }));
    const QString manquant = StationDemo::CodeMorceau(0, 2);
    CacheSons(racine.Natif(StationDemo::DossierNature(0)), manquant);

    QStringList questions;
    bool sondeRepondue = false, arretee = false, chargementFini = false;
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question& q) {
        if (!q.texte.startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: "))) return;
        questions << q.texte;
        chargementFini = !Journal().filter("Sound file not found: cart A2").isEmpty();
        // The operator takes a while to answer; the station works meanwhile.
        sondeRepondue = RepondSonde(port0);
        station.Envoie("<Do:Stop><Cart:A1>", port0);
        arretee = Jusqua([] { return Etat(0) == 4; });
        Dialogues_().reponsesMsg.push_front(ReponseMsg::Non);
    };
    station.Envoie("<Do:Load><Cart:A2><Song:" + manquant + ">", port0);
    ASSERT_TRUE(Jusqua([&] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions[0].startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: A2: ")))
        << questions[0].toStdString();
    EXPECT_TRUE(chargementFini) << "the Load ended before the question was asked";
    EXPECT_TRUE(sondeRepondue) << "a probe waited for the answer";
    EXPECT_TRUE(arretee) << "a Stop waited for the answer";
    EXPECT_EQ(Etat(1), 1) << "kept: the answer was Non";
    EXPECT_EQ(Journal().filter("Sound file not found: cart A2: asked when the operator can answer").size(),
              1);
}

// The demo station with its first bank (A1 a song) on the wall at the start.
class DemarrageBanqueTest : public DemarrageStationTest {
protected:
    DemarrageBanqueTest() { avecBanque = true; }
};

// The start meets a cart whose sound path is a folder: the start ends, the question whether to remove
// the cart comes after it and waits for the operator while the wall works, and a Load sent during the
// start is carried out meanwhile.
TEST_F(DemarrageBanqueTest, AMissingSoundsQuestionHoldsNeitherTheStartNorTheQueuedCommands) {
    // Port 0: the system gives each link a port of its own, read from its socket once it listens.
    PrepareLiens(0, 0);
    int port0 = 0;
    const QString code = StationDemo::CodeMorceau(0, 1);
    const QString dossier = racine.Natif(StationDemo::DossierNature(0));
    const QStringList sons = QDir(dossier).entryList({code + QStringLiteral(".*")}, QDir::Files);
    ASSERT_FALSE(sons.isEmpty()) << dossier.toStdString();
    for (const QString& son : sons) {
        ASSERT_TRUE(QFile::remove(dossier + u'/' + son));
        ASSERT_TRUE(QDir(dossier).mkdir(son)) << "a folder in the sound's place";
    }
    const QString autre = StationDemo::CodeMorceau(0, 2);
    bool envoyes = false;
    montre.aChaqueCession = [&] {
        if (envoyes || DemarrageTermine || !FrmMainBis() || !FrmMainBis()->Ecoute(0)) return;
        port0 = FrmMainBis()->SocketUDP[0].LocalPort();
        station.Envoie("<Do:Load><Cart:A6><Song:" + autre + ">", port0);
        envoyes = true;
    };
    QStringList questions;
    bool pendantLeDemarrage = false, chargeePendantLaQuestion = false;
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question& q) {
        if (!q.texte.startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: "))) return;
        questions << q.texte;
        if (!DemarrageTermine) {
            pendantLeDemarrage = true;
            return;
        }
        // The operator takes a while to answer; the program works meanwhile.
        chargeePendantLaQuestion = Jusqua([] { return Etat(5) == 1; });
        Dialogues_().reponsesMsg.push_front(ReponseMsg::Non);
    };
    InstalleHorloge(&montre);
    ASSERT_TRUE(Charge());
    // Shown as the program shows it once loaded: its first layout draws the faces again.
    fenetre->show();
    ASSERT_TRUE(envoyes) << "the links were bound during the start";
    ASSERT_TRUE(Jusqua([&] { return !questions.isEmpty(); }));
    EXPECT_FALSE(pendantLeDemarrage) << "asked while the start was held";
    EXPECT_TRUE(questions[0].startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: A1: ")))
        << questions[0].toStdString();
    EXPECT_TRUE(chargeePendantLaQuestion) << "the Load queued during the start waited for the answer";
    EXPECT_EQ(Tableur().TextMatrix(6, ColCart::Morceau).trimmed(), autre);
    EXPECT_EQ(Etat(0), 1) << "kept: the answer was Non";
    EXPECT_EQ(Journal().filter("Sound file not found: cart A1: asked once the start-up has ended").size(), 1);
    EXPECT_TRUE(RepondSonde(port0));
    EXPECT_EQ(questions.filter(QString::fromUtf8("la cartouche: A1: ")).size(), 1) << "asked once";
}

} // namespace

namespace {

// The station's music folder on a drive the machine does not map: the carts of its songs cannot find
// their sound, and the operator is asked about each once the start has ended.
TEST_F(DemarrageBanqueTest, AMusicFolderOnADriveThatIsNotMappedAsksAboutItsCarts) {
    ASSERT_TRUE(EcritureIni(QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini"),
                            QStringLiteral("Repertoire_Station_001"), QStringLiteral("000_00"),
                            QStringLiteral("O,Q:\\Musique\\")));
    QStringList questions;
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question& q) {
        if (!q.texte.startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: "))) return;
        questions << q.texte;
        Dialogues_().reponsesMsg.push_front(ReponseMsg::Non);
    };
    ASSERT_TRUE(Charge());
    fenetre->show();
    ASSERT_TRUE(Jusqua([&] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions[0].startsWith(QString::fromUtf8("Fichier son non trouvé pour la cartouche: A1: ")))
        << questions[0].toStdString();
    EXPECT_EQ(Etat(0), 1) << "kept: the answer was Non";
    EXPECT_FALSE(Journal().filter(QStringLiteral("Err: Path: Q:\\Musique\\")).isEmpty());
}

} // namespace
