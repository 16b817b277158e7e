// The digital I/O card's start on the simulated UniDAQ driver: the driver file looked for, the cards
// listed and activated, the presence box and the retries every 45 s, the ports of the chosen card, the
// run button.

#include "audio/voisins_carte.h"
#include "gpio/carte_es.h"
#include "gpio/console_rami.h"
#include "gpio/lien_axia.h"
#include "gpio/lien_wheatstone.h"
#include "gpio/liens_gpio.h"
#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_cards.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

const QString kSysteme = QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll");
const QString kSysWOW64 = QStringLiteral("C:\\Windows\\sysWOW64\\UniDAQ.dll");

dio::SimulatedCard Carte(const char* modele, int16_t entrees = 1, int16_t sorties = 1,
                         int16_t configurables = 0) {
    dio::SimulatedCard c;
    c.model = QString::fromLatin1(modele);
    c.inputPorts = entrees;
    c.outputPorts = sorties;
    c.configurablePorts = configurables;
    return c;
}

class CarteTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        InstalleVoisin<LiensGPIO>(&liens);
    }
    void TearDown() override {
        InstalleVoisin<LiensGPIO>(nullptr);
        TestAvecRacine::TearDown();
    }
    std::shared_ptr<dio::SimulatedCards> Pilote(QVector<dio::SimulatedCard> cartes,
                                                const QString& chemin = kSysteme) {
        auto pilote = std::make_shared<dio::SimulatedCards>(cartes);
        registre.add(chemin, pilote, QStringLiteral("2.6.0.1"));
        return pilote;
    }
    FrmSetup& s() { return ::Setup(); }
    // The presence box ticked as the settings' load ticks it.
    void Presente() {
        s().SetupEnChargement = true;
        s().CheckP8R8Presente.DefinitValeur(1);
        s().SetupEnChargement = false;
    }

    dio::DriverRegistry registre;
    Gpio::CarteES carte{registre};
    Gpio::LienAxia axia;
    Gpio::LienWheatstone wheatstone;
    Gpio::ConsoleRAMI rami;
    Gpio::GPIOPourSetup liens{carte, axia, wheatstone, rami};
};

struct CasDemarrage {
    const char* nom;
    const char* pilote; // "systeme", "syswow64", "" none, "inchargeable"
    int cartes;
    bool presente;
    // After the start:
    bool active; // CarteP8R8Active, the button enabled with "Stop", the poll on
    bool erreur; // "Driver Open Error" to the incidents, the retry armed
    QStringList log;
};

void PrintTo(const CasDemarrage& c, std::ostream* os) {
    *os << c.nom;
}

const QStringList kLogCarte{"P8R8: File found: C:\\Windows\\System32\\UniDAQ.dll |Version: 2.6.0.1",
                            "P8R8: Check to active P8R8 card", "P8R8: Model: PCI-P16R16"};

const CasDemarrage kDemarrages[] = {
    {"UneCarte", "systeme", 1, false, true, false, kLogCarte},
    {"UneCarteAttendue", "systeme", 1, true, true, false, kLogCarte},
    {"DansSysWOW64",
     "syswow64",
     1,
     false,
     true,
     false,
     {"P8R8: File found: C:\\Windows\\sysWOW64\\UniDAQ.dll |Version: 2.6.0.1",
      "P8R8: Check to active P8R8 card", "P8R8: Model: PCI-P16R16"}},
    {"PiloteSansCarte", "systeme", 0, false, false, false, {kLogCarte[0]}},
    {"PiloteSansCarteAttendue",
     "systeme",
     0,
     true,
     false,
     true,
     {kLogCarte[0], "============================", "P8R8: Err: Driver Open Error",
      "============================"}},
    {"PiloteInchargeableAttendu",
     "inchargeable",
     1,
     true,
     false,
     true,
     {kLogCarte[0], "============================", "P8R8: Err: Driver Open Error",
      "============================"}},
    {"SansPilote", "", 0, true, false, false, {}},
};

class DemarrageCarte : public CarteTest, public ::testing::WithParamInterface<CasDemarrage> {};

TEST_P(DemarrageCarte, LeDemarrageDonneLEtatDeLaCarte) {
    const CasDemarrage& c = GetParam();
    const QString pilote = QString::fromLatin1(c.pilote);
    if (!pilote.isEmpty()) {
        QVector<dio::SimulatedCard> cartes;
        for (int i = 0; i < c.cartes; ++i)
            cartes << Carte("PCI-P16R16");
        auto p = Pilote(cartes, pilote == u"syswow64" ? kSysWOW64 : kSysteme);
        p->setLoadable(pilote != u"inchargeable");
    }
    // As the settings' load sets it.
    s().SetupEnChargement = true;
    s().CheckP8R8Presente.DefinitValeur(c.presente ? 1 : 0);
    s().SetupEnChargement = false;
    ListeLog().Vide();
    ListeIncidents().Vide();
    Voisin<LiensGPIO>().OuvreCarteES();

    EXPECT_EQ(CarteP8R8Active, c.active);
    EXPECT_EQ(s().CheckP8R8Active.Active(), c.active);
    EXPECT_EQ(s().CheckP8R8Active.Caption(), c.active ? "Stop" : "Active");
    EXPECT_EQ(carte.TimerP8R8.isActive(), c.active);
    EXPECT_EQ(s().FrameP8R8[1].Active(), c.active);
    EXPECT_EQ(s().FrameP8R8[2].Active(), c.active);
    EXPECT_EQ(carte.PvICardP8R8DernierBit, c.active ? 15 : 0);
    EXPECT_EQ(carte.TimerP8R8ErrInit.isActive(), c.erreur);
    EXPECT_EQ(carte.PvICardP8R8Essais, c.erreur ? 10 : 0);
    EXPECT_EQ(TextesIncidents(), c.erreur ? QStringList{"P8R8: Err: Driver Open Error"} : QStringList{});
    EXPECT_EQ(TextesLog(), c.log);
    EXPECT_EQ(s().cbCardType.Texte(), c.active ? "PCI-P16R16" : "2: Not Support!");
}

INSTANTIATE_TEST_SUITE_P(Etats, DemarrageCarte, ::testing::ValuesIn(kDemarrages),
                         [](const auto& info) { return std::string(info.param.nom); });

// A start that finds no card while one is expected: ten more starts, 45 s apart, then the timer stops.
TEST_F(CarteTest, DixEssaisPuisLeTimerSArrete) {
    Pilote({});
    Presente();
    carte.InitP8R8();
    ASSERT_TRUE(carte.TimerP8R8ErrInit.isActive());
    EXPECT_EQ(carte.TimerP8R8ErrInit.interval(), 45000);
    ListeLog().Vide();
    ListeIncidents().Vide();
    for (int essai = 1; essai <= 10; ++essai) {
        Horloge_().Avance(45000);
        carte.TimerP8R8ErrInit_Timer();
        EXPECT_EQ(carte.PvICardP8R8Essais, 10 - essai);
        EXPECT_TRUE(carte.TimerP8R8ErrInit.isActive()) << essai;
    }
    EXPECT_EQ(TextesLog().filter("P8R8: Trying to init again").size(), 10);
    EXPECT_EQ(TextesIncidents().size(), 10) << "each failed start says so";
    Horloge_().Avance(45000);
    carte.TimerP8R8ErrInit_Timer();
    EXPECT_FALSE(carte.TimerP8R8ErrInit.isActive());
    EXPECT_EQ(TextesLog().filter("P8R8: Trying to init again").size(), 10);
}

// The card shows up at the third retry: that start activates it, and later ticks do nothing.
TEST_F(CarteTest, UneCarteTrouveeAuTroisiemeEssai) {
    Pilote({});
    Presente();
    carte.InitP8R8();
    carte.TimerP8R8ErrInit_Timer();
    carte.TimerP8R8ErrInit_Timer();
    ASSERT_FALSE(CarteP8R8Active);
    Pilote({Carte("PCI-P16R16")});
    carte.TimerP8R8ErrInit_Timer();
    EXPECT_TRUE(CarteP8R8Active);
    EXPECT_EQ(carte.PvICardP8R8Nb, 1);
    EXPECT_TRUE(carte.TimerP8R8.isActive());
    EXPECT_EQ(carte.PvICardP8R8Essais, 7);
    ListeLog().Vide();
    carte.TimerP8R8ErrInit_Timer();
    EXPECT_EQ(carte.PvICardP8R8Essais, 7);
    EXPECT_TRUE(TextesLog().isEmpty());
}

// The presence box arms a series of retries only when the operator ticks it: not during the settings'
// load, not while a card runs, not while a series runs.
TEST_F(CarteTest, LaCasePresenceArmeLesEssaisApresLeChargement) {
    Pilote({});
    carte.InitP8R8();
    ASSERT_FALSE(carte.TimerP8R8ErrInit.isActive());
    s().SetupEnChargement = true;
    s().CheckP8R8Presente.DefinitValeur(1);
    EXPECT_FALSE(carte.TimerP8R8ErrInit.isActive()) << "the load's own tick";
    s().SetupEnChargement = false;
    s().CheckP8R8Presente.DefinitValeur(0);
    s().CheckP8R8Presente.DefinitValeur(1);
    EXPECT_TRUE(carte.TimerP8R8ErrInit.isActive());
    EXPECT_EQ(carte.PvICardP8R8Essais, 10);
    EXPECT_TRUE(s().SetupModifie);
    carte.TimerP8R8ErrInit_Timer();
    s().CheckP8R8Presente.DefinitValeur(0);
    s().CheckP8R8Presente.DefinitValeur(1);
    EXPECT_EQ(carte.PvICardP8R8Essais, 9) << "a series already runs";
}

TEST_F(CarteTest, LaCasePresenceNArmeRienQuandUneCarteTourne) {
    Pilote({Carte("PCI-P16R16")});
    carte.InitP8R8();
    s().CheckP8R8Presente.DefinitValeur(1);
    EXPECT_FALSE(carte.TimerP8R8ErrInit.isActive());
    EXPECT_TRUE(s().SetupModifie);
}

// Two UniDAQ cards: both listed, the first chosen with its ports; choosing the second lists its ports
// and sets its port modes, its output port's bit alone.
TEST_F(CarteTest, DeuxCartesUniDAQ) {
    auto pilote = Pilote({Carte("PCI-P16R16"), Carte("PCI-D96SU", 1, 1, 3)});
    carte.InitP8R8();
    EXPECT_EQ(s().cbCardType.Items(), (QStringList{"PCI-P16R16", "PCI-D96SU"}));
    EXPECT_EQ(s().cbCardType.ListIndex(), 0);
    EXPECT_EQ(s().ComboP8R8Port[0].Items(), QStringList{"Port 0"});
    EXPECT_EQ(pilote->dioModes(0), -1) << "no configurable port";
    EXPECT_EQ(TextesLog().filter("P8R8: Model: "),
              (QStringList{"P8R8: Model: PCI-P16R16", "P8R8: Model: PCI-D96SU"}));
    s().cbCardType.DefinitListIndex(1);
    EXPECT_EQ(carte.CarteUniDAQ, 1);
    EXPECT_EQ(s().ComboP8R8Port[0].Items(), (QStringList{"Port 0", "Port 1", "Port 2", "Port 3"}));
    EXPECT_EQ(s().ComboP8R8Port[1].Items(), (QStringList{"Port 0", "Port 1", "Port 2", "Port 3"}));
    EXPECT_EQ(s().ComboP8R8Port[0].ListIndex(), 0);
    EXPECT_EQ(pilote->dioModes(1), 1);
    // Another output port is kept; the port modes wait for the next card choice.
    s().ComboP8R8Port[0].DefinitListIndex(2);
    s().ComboP8R8Port[1].DefinitListIndex(3);
    EXPECT_EQ(carte.PortSortieUniDAQ, 2);
    EXPECT_EQ(carte.PortEntreeUniDAQ, 3);
    EXPECT_EQ(pilote->dioModes(1), 1);
}

TEST_F(CarteTest, DeuxPortsDeSortieEtAucunConfigurable) {
    auto pilote = Pilote({Carte("PCI-P16POR16", 1, 2, 0)});
    carte.InitP8R8();
    EXPECT_EQ(s().ComboP8R8Port[0].Items(), (QStringList{"Port 0", "Port 1"}));
    EXPECT_EQ(s().ComboP8R8Port[1].Items(), QStringList{"Port 0"});
    EXPECT_EQ(pilote->dioModes(0), -1);
    EXPECT_EQ(carte.LargeurPortUniDAQ, 16);
}

// The run button stops the poll and its frames, and activates the card again; the card stays in service
// meanwhile (its relays still follow their boxes).
TEST_F(CarteTest, LeBoutonArreteEtRelanceLaCarte) {
    auto pilote = Pilote({Carte("PCI-P16R16")});
    carte.InitP8R8();
    s().CheckP8R8Active.Clique();
    EXPECT_EQ(s().CheckP8R8Active.Caption(), "Active");
    EXPECT_FALSE(carte.TimerP8R8.isActive());
    for (const Controle& cadre : s().FrameP8R8)
        EXPECT_FALSE(cadre.Active());
    EXPECT_TRUE(CarteP8R8Active);
    s().ChckBoxP8R8Out[2].DefinitValeur(1);
    EXPECT_EQ(pilote->outputWord(0, 0), 4) << "a stopped card still drives its relays";
    ListeLog().Vide();
    s().CheckP8R8Active.Clique();
    EXPECT_EQ(TextesLog(), QStringList{"P8R8: PvICardP8R8Type: P16R16. PvICardP8R8Address: 0"});
    EXPECT_EQ(s().CheckP8R8Active.Caption(), "Stop");
    EXPECT_TRUE(carte.TimerP8R8.isActive());
    for (const Controle& cadre : s().FrameP8R8)
        EXPECT_TRUE(cadre.Active());
    EXPECT_EQ(s().cbCardType.ListIndex(), 0);
}

// At the settings window's unload: the poll stops and the UniDAQ driver is closed.
TEST_F(CarteTest, LeDechargementFermeLePilote) {
    auto pilote = Pilote({Carte("PCI-P16R16")});
    carte.InitP8R8();
    Voisin<LiensGPIO>().ArreteScrutationCarteES();
    Voisin<LiensGPIO>().FermePiloteUniDAQ();
    EXPECT_FALSE(carte.TimerP8R8.isActive());
    EXPECT_EQ(pilote->closeCalls(), 1);
    EXPECT_FALSE(pilote->isOpen());
}

// The settings window's unload closes the P16R16 driver whatever driver the card was started on, once
// and without asking anything; a station without that driver file gets no close and no error.
class DechargementCarteTest : public CarteTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DechargementCarteTest, LeDechargementDesReglagesFermeAussiLePiloteP16R16) {
    const bool present = GetParam();
    auto uniDAQ = Pilote({Carte("PCI-P16R16")});
    auto p16r16 = std::make_shared<dio::SimulatedCards>(QVector<dio::SimulatedCard>{});
    if (present) registre.add(QStringLiteral("C:\\Windows\\System32\\P16R16.dll"), p16r16);
    carte.InitP8R8();
    s().Form_Unload();
    EXPECT_EQ(p16r16->closeCalls(), present ? 1 : 0);
    EXPECT_EQ(uniDAQ->closeCalls(), 1) << "the UniDAQ driver in use, closed once";
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("not answered")).isEmpty());
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PiloteP16R16, DechargementCarteTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

} // namespace

namespace {

// Relay boxes changed before any card was found write nothing; the first change once a retry found the
// card writes every relay, the earlier boxes included.
TEST_F(CarteTest, LesRelaisAvantLaCarteSontEcritsAuPremierChangementApres) {
    Pilote({});
    Presente();
    carte.InitP8R8();
    s().ChckBoxP8R8Out[1].DefinitValeur(1);
    auto pilote = Pilote({Carte("PCI-P16R16")});
    EXPECT_TRUE(pilote->writes().isEmpty());
    carte.TimerP8R8ErrInit_Timer();
    ASSERT_TRUE(CarteP8R8Active);
    EXPECT_TRUE(pilote->writes().isEmpty());
    s().ChckBoxP8R8Out[4].DefinitValeur(1);
    ASSERT_EQ(pilote->writes().size(), 1);
    EXPECT_EQ(pilote->writes()[0].word, 18);
}

} // namespace
