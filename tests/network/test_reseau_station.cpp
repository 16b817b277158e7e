// The network on the demo station, the whole program loaded with the network installed as it starts:
// a fake station on 127.0.0.2 loads, plays and stops a cart through receive link 0 on 127.0.0.1, while
// a status peer and an on-air peer on 127.0.0.3 hear the cart's states and the on-air flag; a stranger
// on 127.0.0.4 changes nothing; a probe leaves the saved links as they were; two commands that arrive
// on two links while a start waits its spacing are both carried out, in order; the start's and the
// shutdown's 32 "Empty" notices arrive.

#include "audio/flux_web.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "carts/tableur_cartouches.h"
#include "conversion/convertisseur_son.h"
#include "fixtures/radio_test.h"
#include "foundation/chemins.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/objets_fenetre_principale.h"
#include "main_window/station_chargement.h"
#include "network/boites_arrivee.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "state_machine/machine_etats.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QProcess>
#include <iostream>

namespace {

// Free ports, all taken at once so that no two are the same.
std::vector<int> PortsLibres(int n) {
    std::vector<std::unique_ptr<QUdpSocket>> tenus;
    std::vector<int> ports;
    for (int i = 0; i < n; ++i) {
        tenus.push_back(std::make_unique<QUdpSocket>());
        tenus.back()->bind(QHostAddress("127.0.0.1"), 0);
        ports.push_back(tenus.back()->localPort());
    }
    return ports;
}

// The fake clock that also lets a test act at each yield of the program.
class HorlogeAVueReseau : public HorlogeFactice {
public:
    void ApresCession() override {
        HorlogeFactice::ApresCession();
        if (aChaqueCession) aChaqueCession();
    }
    std::function<void()> aChaqueCession;
};

class ReseauStationTest : public ChargementStationTest {
protected:
    void SetUp() override {
        optionsDemo = {"--morceaux", "2", "--secondes", "2", "--sans-banque"};
        ChargementStationTest::SetUp();
        InstalleReseau();
    }
    void TearDown() override {
        InstalleHorloge(&Horloge_());
        DesinstalleReseau();
        ChargementStationTest::TearDown();
    }
    void Ecrit(const char* section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    // The station's address and its links written before the load, as an engineer sets them.
    void PrepareLiens() {
        racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        ports = PortsLibres(3);
        for (int i = 0; i < 3; ++i) {
            Ecrit("UDP_IN", QStringLiteral("IP_%1").arg(i), "127.0.0.1");
            Ecrit("UDP_IN", QStringLiteral("Port_%1").arg(i), QString::number(ports[size_t(i)]));
            Ecrit("UDP_IN", QStringLiteral("Actif_%1").arg(i), "1");
        }
        Ecrit("UDP_IN", "PostesAutorises_1", "127.0.0.2");
        Ecrit("UDP_IN", "PostesAutorises_2", "127.0.0.2");
        Ecrit("UDP_OUT", "IP_0", "127.0.0.2");
        Ecrit("UDP_OUT", "Port_0", station.PortTexte());
        Ecrit("UDP_OUT", "IP_2", "127.0.0.3");
        Ecrit("UDP_OUT", "Port_2", statut.PortTexte());
        Ecrit("UDP_OUT", "IP_5", "127.0.0.3");
        Ecrit("UDP_OUT", "Port_5", onAir.PortTexte());
        Ecrit("UDP_OUT", "Chaine_5", "<Studio:2>");
    }
    void ChargeStation() {
        PrepareLiens();
        ASSERT_TRUE(Charge());
        ASSERT_EQ(FrmMainBis()->SocketUDP[0].State(), sockets::EtatSocket::Ouvert);
        ASSERT_TRUE(FrmMainBis()->Ecoute(0) && FrmMainBis()->Ecoute(1) && FrmMainBis()->Ecoute(2));
        Vide();
        statut.octets.clear();
        onAir.octets.clear();
        // These tests read the log from its buffer: without a log folder no line leaves it for the file.
        DossierLog.clear();
    }
    static int Etat(int cartouche) {
        return static_cast<int>(Tableur().Nombre(cartouche + 1, ColCart::Etat));
    }
    bool Charge(int cartouche, const QString& code) {
        station.Envoie(QStringLiteral("<Do:Load><Cart:A%1><Song:%2>").arg(cartouche + 1).arg(code), ports[0]);
        return Jusqua([&] { return Etat(cartouche) == 1; });
    }

    PairUdp station{"127.0.0.2"};
    PairUdp statut{"127.0.0.3"};
    PairUdp onAir{"127.0.0.3"};
    std::vector<int> ports;
    using ChargementStationTest::Charge;
};

TEST_F(ReseauStationTest, AFakeStationLoadsPlaysAndStopsACartAndThePeersHearIt) {
    ChargeStation();
    ASSERT_TRUE(Charge(0, StationDemo::CodeMorceau(0, 1)));
    station.Envoie("<Do:Play><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 3; }));
    station.Envoie("<Do:Stop><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 4; }));
    ASSERT_TRUE(statut.Attend(4));
    ASSERT_TRUE(onAir.Attend(2));
    Vide();
    EXPECT_EQ(statut.Textes(), QStringList({"<Cart:A1><Status:Loaded>", "<Cart:A1><Status:Locked>",
                                            "<Cart:A1><Status:Playing>", "<Cart:A1><Status:Loaded>"}));
    EXPECT_EQ(onAir.Textes(), QStringList({"<ON_AIR:ON><Studio:2>", "<ON_AIR:OFF><Studio:2>"}));
    EXPECT_EQ(::Setup().TexteUDPDonneeRecues[0].Texte(), "<Do:Stop><Cart:A1>");
}

// A start/stop mode that the list does not hold (a damaged file) is refused and leaves the mode at 0, the
// card's contacts: a remote "Lock" then only arms the cart, as a click in that mode does.
TEST_F(ReseauStationTest, ADamagedStartStopModeIsRefusedAndARemoteLockOnlyArms) {
    Ecrit("Peripheriques", "OptionModeStartStop", "9");
    ChargeStation();
    EXPECT_EQ(::Setup().ComboModeStart.ListIndex(), -1);
    EXPECT_EQ(::Setup().ModeStartStop, 0);
    EXPECT_FALSE(TextesIncidents().filter(QStringLiteral("FrmSetup:InitSettings")).isEmpty());
    int b5 = -1;
    for (int c = 0; c < TableurCartouches::NombreCartouches && b5 < 0; ++c)
        if (Tableur().Nombre(c + 1, ColCart::ColonneMur) == 2 &&
            Tableur().Nombre(c + 1, ColCart::LigneMur) == 5)
            b5 = c;
    ASSERT_GE(b5, 0);
    station.Envoie("<Do:Load><Cart:B5><Song:" + StationDemo::CodeMorceau(0, 1) + ">", ports[0]);
    ASSERT_TRUE(Jusqua([&] { return Etat(b5) == 1; }));
    ListeLog().Vide();
    station.Envoie("<Do:Lock><Cart:B5>", ports[0]);
    ASSERT_TRUE(Jusqua([&] { return Etat(b5) == 2; }));
    ASSERT_TRUE(statut.Attend(2));
    Vide();
    EXPECT_EQ(Etat(b5), 2);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Cart ON AIR")), QStringList{});
    EXPECT_EQ(statut.Textes(), QStringList({"<Cart:B5><Status:Loaded>", "<Cart:B5><Status:Locked>"}));
}

// The start/stop mode is the one the mode list's last click set: unticking "start without arming" leaves
// a click on the idle play image starting the cart until the list is clicked again.
TEST_F(ReseauStationTest, TheStartWithoutArmingBoxActsAtTheModeListsNextClick) {
    ChargeStation();
    ASSERT_EQ(::Setup().ComboModeStart.ListIndex(), 2);
    ASSERT_EQ(::Setup().ModeStartStop, 4);
    ASSERT_TRUE(Charge(0, StationDemo::CodeMorceau(0, 1)));
    ASSERT_TRUE(Charge(1, StationDemo::CodeMorceau(0, 2)));
    ::Setup().CheckComportement[0].DefinitValeur(0);
    EXPECT_EQ(::Setup().ModeStartStop, 4);
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    EXPECT_EQ(Etat(0), 3) << "still started without arming";
    ::Setup().ComboModeStart.DefinitListIndex(1);
    ::Setup().ComboModeStart.DefinitListIndex(2);
    EXPECT_EQ(::Setup().ModeStartStop, 2);
    Voisin<MachineEtats>().ClickBtnPlayGris(1);
    EXPECT_EQ(Etat(1), 2) << "armed only, now that the list was clicked";
}

// A remote "Lock" arms a loaded cart and never starts it, in every start/stop mode, those that start
// at one command included; a remote "Play" then starts it.
struct ModeVerrou {
    const char* liste;
    const char* sansArmer;
    int16_t mode;
};
class VerrouDistant : public ReseauStationTest, public ::testing::WithParamInterface<ModeVerrou> {};

TEST_P(VerrouDistant, ARemoteLockArmsTheCartAndNeverStartsIt) {
    Ecrit("Peripheriques", "OptionModeStartStop", GetParam().liste);
    Ecrit("Peripheriques", "CheckComportement", GetParam().sansArmer);
    ChargeStation();
    ASSERT_EQ(::Setup().ModeStartStop, GetParam().mode);
    ASSERT_TRUE(Charge(0, StationDemo::CodeMorceau(0, 1)));
    ListeLog().Vide();
    station.Envoie("<Do:Lock><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 2; }));
    ASSERT_TRUE(statut.Attend(2));
    // What a start would have done by now is heard: nothing of it.
    station.Envoie("<Do:Lock><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return !TextesLogAvec(QStringLiteral("UDP: Cart not loaded")).isEmpty(); }));
    Vide();
    EXPECT_EQ(Etat(0), 2);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Cart ON AIR")), QStringList{});
    EXPECT_EQ(statut.Textes(), QStringList({"<Cart:A1><Status:Loaded>", "<Cart:A1><Status:Locked>"}));
    EXPECT_TRUE(onAir.Textes().isEmpty());

    station.Envoie("<Do:Play><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 3; })) << "a remote Play still starts it";
}

INSTANTIATE_TEST_SUITE_P(Modes, VerrouDistant,
                         ::testing::Values(ModeVerrou{"1", "1", 3}, ModeVerrou{"2", "1", 4},
                                           ModeVerrou{"1", "0", 1}, ModeVerrou{"2", "0", 2},
                                           ModeVerrou{"0", "0", 0}));

// Keys relayed by an accepted station replay the carts' keys only: its Alt+F4 ("010115") asks no quit
// question and its Ctrl+N opens no editor, while the all-carts shortcut it relays arms the loaded cart.
TEST_F(ReseauStationTest, KeysFromAnAcceptedStationReplayOnlyTheCartsKeys) {
    ChargeStation();
    ASSERT_TRUE(Charge(0, StationDemo::CodeMorceau(0, 1)));
    RaccourciToutCtrl[0] = -1;
    RaccourciToutTouche[0] = QStringLiteral("A");
    const auto nonRejoues = [] {
        return TextesLogAvec(QStringLiteral("Keyboard: shortcut from the network not replayed")).size();
    };
    for (const char* touches : {"010115", "100078"}) {
        const qsizetype avant = nonRejoues();
        station.Envoie(QStringLiteral("<Info:Keyboard><Keys:%1>").arg(QLatin1String(touches)), ports[1]);
        ASSERT_TRUE(Jusqua([&] { return nonRejoues() > avant; })) << touches;
    }
    Vide();
    QStringList questions;
    for (const auto& q : Dialogues_().questions)
        questions << q.texte;
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    EXPECT_FALSE(QuitterDemande);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Keyboard: vbKeyN")).isEmpty()) << "no song editor";
    // Ctrl+A, the shortcut that arms every loaded cart.
    station.Envoie("<Info:Keyboard><Keys:100065>", ports[1]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 2; }));
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Keyboard: ToutArmer")).size(), 1);
    RaccourciToutCtrl[0] = 0;
    RaccourciToutTouche[0].clear();
}

// The web stream on pipe 0's player, from a small radio of the test's with two streams in the list.
class FluxWebReseauTest : public ReseauStationTest {
protected:
    void SetUp() override {
        ReseauStationTest::SetUp();
        optionsMoteur.offlineChannels = 2;
        const QString mp3 = Mp3DeRadio(racine.Racine());
        ASSERT_FALSE(mp3.isEmpty());
        radio = std::make_unique<RadioTest>(racine.Racine(), mp3);
        ASSERT_GT(radio->Port(), 0);
        ASSERT_TRUE(EcritFluxWebDeRadio(*radio));
        // The offline device is the engine's second when real devices are off.
        Ecrit("General_Out", "Pipe_0_Nature", "1");
        Ecrit("DirectX_Player_00", "Device", "1");
    }
    void TearDown() override {
        fenetre.reset();
        radio.reset();
        ReseauStationTest::TearDown();
    }
    static bool Joue() {
        return DebutFluxWeb > 0 && Amp3dj1(PipeFluxWeb.Pipe)->GetStreamStatus(PipeFluxWeb.Stream) == 1;
    }
    std::unique_ptr<RadioTest> radio;
};

// A remote "<Do:Play><Cart:Web><Flux:2>" while the first stream plays: the list chooses the second,
// which stops the playing stream before the second one is loaded, and the choice is kept.
TEST_F(FluxWebReseauTest, ARemoteStreamChoiceStopsThePlayingStreamFirst) {
    ChargeStation();
    ASSERT_GE(PipeFluxWeb.Stream, 0);
    Amp3dj* lecteur = Amp3dj1(PipeFluxWeb.Pipe);
    lecteur->SetJournalEnabled(true);
    GestionBtnFluxWeb(0, 19);
    ASSERT_TRUE(Jusqua(Joue)) << "the first stream plays";
    lecteur->ClearJournal();
    const QString deuxieme = radio->Adresse(QStringLiteral("radio2.mp3"));
    station.Envoie("<Do:Play><Cart:Web><Flux:2>", ports[0]);
    ASSERT_TRUE(Jusqua([&] { return !lecteur->Journal().filter(deuxieme).isEmpty(); }));
    QStringList appels;
    for (const QString& a : lecteur->Journal())
        if (a.startsWith(QStringLiteral("StopSound(")) || a.startsWith(QStringLiteral("LoadInternetStream(")))
            appels << a;
    ASSERT_FALSE(appels.isEmpty());
    EXPECT_TRUE(appels[0].startsWith(QStringLiteral("StopSound("))) << appels.join(u' ').toStdString();
    ASSERT_TRUE(Jusqua(Joue)) << "the second stream plays";
    EXPECT_EQ(fenetre->ComboFluxWeb().ListIndex(), 1);
    EXPECT_EQ(LectureIni(NomFichierSettings(QStringLiteral("_FluxWeb")), QStringLiteral("Flux"),
                         QStringLiteral("Idx_0"), QStringLiteral("?")),
              QStringLiteral("1"));
    GestionBtnFluxWeb(0, 23);
}

TEST_F(ReseauStationTest, AStrangerChangesNothingAndLeavesOneLine) {
    ChargeStation();
    PairUdp etranger("127.0.0.4");
    const int refusAvant = TextesLog().filter("UDP: Refused").size();
    etranger.Envoie("<Do:Load><Cart:A2><Song:" + StationDemo::CodeMorceau(0, 1) + ">", ports[0]);
    ASSERT_TRUE(Jusqua([&] { return TextesLog().filter("UDP: Refused").size() > refusAvant; }));
    Vide();
    EXPECT_EQ(Etat(1), 0);
    EXPECT_EQ(TextesLog().filter("UDP: Refused").size(), refusAvant + 1);
    EXPECT_TRUE(TextesLog().filter("UDP: Receipt:").isEmpty());
    EXPECT_TRUE(::Setup().TexteUDPDonneeRecues[0].Texte().isEmpty());
}

TEST_F(ReseauStationTest, AProbeLeavesTheLinksBoxesAndTheSavedFileAsTheyWere) {
    ChargeStation();
    ::Setup().SetupModifie = false;
    station.Envoie("<Info:Test><From:127.0.0.2>", ports[0]);
    ASSERT_TRUE(station.Attend(1));
    EXPECT_EQ(station.Textes(), QStringList{"<Info:Ok>"});
    EXPECT_FALSE(::Setup().SetupModifie);
    ::Setup().SaveSettings();
    // Another program reads the file once the save's writes behind are on the disk.
    AttendEcrituresIni();
    const std::optional<QString> fichier = CheminNatif(NomFichierSettings());
    ASSERT_TRUE(fichier);
    QProcess python;
    python.start(
        "/usr/bin/python3",
        {"-c",
         "import configparser, sys\n"
         "c = configparser.RawConfigParser(strict=False)\n"
         "c.optionxform = str\n"
         "c.read(sys.argv[1], encoding='cp1252')\n"
         "o, i = c['UDP_OUT'], c['UDP_IN']\n"
         "print('|'.join([o['IP_0'], o['Port_0'], o['Chaine_0'], i.get('PostesAutorises_0', 'absent'),"
         " i['PostesAutorises_1']]))\n",
         *fichier});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              "127.0.0.2|" + station.PortTexte() + "||absent|127.0.0.2");
}

TEST_F(ReseauStationTest, TwoCommandsOnTwoLinksDuringAStartsWaitAreBothCarriedOutInOrder) {
    ChargeStation();
    ASSERT_TRUE(Charge(0, StationDemo::CodeMorceau(0, 1)));
    ASSERT_TRUE(Charge(1, StationDemo::CodeMorceau(0, 2)));
    ASSERT_TRUE(Charge(2, StationDemo::CodeMorceau(1, 1)));
    station.Envoie("<Do:Play><Cart:A1>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 3; }));

    HorlogeAVueReseau horloge;
    horloge.maintenant = Horloge_().maintenant;
    horloge.tick = Horloge_().tick;
    int etape = 0, attente = 0;
    horloge.aChaqueCession = [&] {
        // Inside the interpreter's run of the second start, while it waits its spacing on the pipe.
        if (!LectureUDPEnCours || Etat(1) == 3) return;
        attente = std::max(attente, ArriveesEnAttente());
        if (etape == 0) {
            station.Envoie("<Do:Stop><Cart:A1>", ports[1]);
            etape = 1;
        } else if (etape == 1 && ArriveesEnAttente() == 1) {
            station.Envoie("<Do:UnLoad><Cart:A3>", ports[2]);
            etape = 2;
        }
    };
    InstalleHorloge(&horloge);
    ListeLog().Vide();
    station.Envoie("<Do:Play><Cart:A2>", ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(1) == 3 && Etat(0) == 4 && Etat(2) == 0; }));
    InstalleHorloge(&Horloge_());
    EXPECT_EQ(etape, 2);
    EXPECT_EQ(attente, 2) << "both waited for the start";
    EXPECT_EQ(TextesLog().filter("UDP: Receipt:"),
              QStringList({"UDP: Receipt: <Do:Play><Cart:A2>", "UDP: Receipt: <Do:Stop><Cart:A1>",
                           "UDP: Receipt: <Do:UnLoad><Cart:A3>"}));
}

// "Mode Debug Log" saved on: three remote loads within a second write every entry trace of their runs,
// far more lines than the peer's bound lets through in a second, which counts the datagrams' own lines
// alone.
TEST_F(ReseauStationTest, WithTheTracesOnRemoteLoadsLogTheirOwnTracesWhole) {
    Ecrit("General_Out", "DebugLog", "True");
    ChargeStation();
    ASSERT_TRUE(TraceProcLog);
    ListeLog().Vide();
    const uint32_t debut = Horloge_().tick;
    for (int c = 0; c < 3; ++c)
        station.Envoie(
            QStringLiteral("<Do:Load><Cart:A%1><Song:%2>").arg(c + 1).arg(StationDemo::CodeMorceau(0, 1)),
            ports[0]);
    ASSERT_TRUE(Jusqua([] { return Etat(0) == 1 && Etat(1) == 1 && Etat(2) == 1; }));
    Vide();
    ASSERT_LT(Horloge_().tick - debut, 1000u) << "within one second of the program's clock";
    const QStringList lignes = ListeLog().Items();
    const int traces = static_cast<int>(lignes.filter(QStringLiteral(" :Debug:")).size());
    std::cout << "three remote loads with the traces on: " << lignes.size() << " lines, " << traces
              << " traces\n";
    EXPECT_GT(traces, LignesParSecondeExpediteur);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("UDP: Receipt: <Do:Load>")).size(), 3);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("not logged")), QStringList{});
}

// A conversion a planning program asked for ends: the next tick updates its song from the converted file,
// reloads the cart holding it and tells the notification targets; a blank code does nothing.
TEST_F(ReseauStationTest, APlanningConversionsEndReloadsItsSongsCartsAndTellsTheTargets) {
    PairUdp avertie{"127.0.0.3"};
    Ecrit("UDP_Avertir", "IP_2", "127.0.0.3");
    Ecrit("UDP_Avertir", "Port_2", avertie.PortTexte());
    ChargeStation();
    const QString code = StationDemo::CodeMorceau(0, 1);
    ASSERT_TRUE(Charge(0, code));
    const QString fichier = Tableur().TextMatrix(1, ColCart::Fichier);
    ListeLog().Vide();
    ConversionTerminee = true;
    TimerMain_Timer();
    EXPECT_FALSE(ConversionTerminee);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Card A1 updated")).isEmpty()) << "no planning code";
    PlanningCodeMorceau = code;
    PlanningFichier = fichier;
    ConversionTerminee = true;
    TimerMain_Timer();
    PlanningCodeMorceau.clear();
    PlanningFichier.clear();
    ASSERT_TRUE(avertie.Attend(1));
    Vide();
    EXPECT_EQ(avertie.Textes(), QStringList{"<Info:Converted><Song:" + code + ">"});
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Card A1 updated")).size(), 1);
    EXPECT_EQ(Etat(0), 1);
}

// "<Cart:A1><Status:Empty>" to "<Cart:D8><Status:Empty>".
QStringList TousVides() {
    QStringList attendus;
    for (int i = 0; i < 32; ++i)
        attendus << QStringLiteral("<Cart:%1%2><Status:Empty>").arg(QChar(u'A' + i / 8)).arg(i % 8 + 1);
    return attendus;
}

TEST_F(ReseauStationTest, TheStartAnnouncesEveryCartEmpty) {
    PrepareLiens();
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(statut.Attend(32));
    Vide();
    EXPECT_EQ(statut.Textes().mid(0, 32), TousVides());
}

TEST_F(ReseauStationTest, TheShutdownAnnouncesEveryCartEmpty) {
    ChargeStation();
    int fins = 0;
    FinProgramme = [&](int32_t) { ++fins; };
    QuitterDemande = true;
    TimerMain_Timer();
    EXPECT_EQ(fins, 1);
    ASSERT_TRUE(statut.Attend(32));
    Vide();
    ASSERT_EQ(statut.octets.size(), 32);
    EXPECT_EQ(statut.Textes(), TousVides());
}

} // namespace
