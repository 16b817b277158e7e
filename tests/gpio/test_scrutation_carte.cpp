// The card's inputs polled into contact reports on a running card, with the real state machine: a
// continuous input reported at every poll, a pulse acting once while held, the list of closed inputs
// logged on a change, the relays written whole, and a failed read that switches the card off.

#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "fixture_contacts.h"
#include "gpio/carte_es.h"
#include "gpio/contacts.h"
#include "gpio/sorties_on_air.h"
#include "network/arrivees_demarrage.h"
#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_cards.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/armement.h"
#include "station/etat_fenetre_principale.h"
#include "support/lignes_log.h"

namespace {

class ScrutationTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        dio::Drivers().add(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll"), pilote,
                           QStringLiteral("2.6.0.1"));
        Carte().InitP8R8();
        ASSERT_TRUE(CarteP8R8Active);
        DemarrageTermine = true;
        ListeLog().Vide();
    }
    Gpio::CarteES& Carte() { return gpio->Carte(); }
    void Arme(int c) {
        Charge(c, QStringLiteral("0000000%1").arg(c), SonConstant(), 3000);
        ASSERT_EQ(Machine::CartoucheArmer(int16_t(c + 1), int16_t(c), -1, true), -1);
    }
    void Polls(int n) {
        for (int i = 0; i < n; ++i) {
            horloge.Avance(100);
            Carte().TimerP8R8_Timer();
        }
    }
    // The log's texts of the card's own lines and the contact lines.
    static QStringList LogCarte() {
        QStringList l = LogAvec(QStringLiteral("P8R8"));
        l.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Cart ON AIR")); });
        return l;
    }

    std::shared_ptr<dio::SimulatedCards> pilote = std::make_shared<dio::SimulatedCards>();
};

// Input 3 closed for one second on a continuous input: reported at each poll (the cart armed meanwhile
// starts at the next one), logged once, and its opening reported once.
TEST_F(ScrutationTest, UneEntreeFermeeUneSeconde) {
    EntreesGPIOP8R8[3] = EntreeGPIO{1, 0};
    pilote->closeInput(0, 0, 3);
    Polls(4);
    EXPECT_TRUE(::Setup().ChckBoxP8R8In[3].Cochee());
    Arme(1);
    Polls(6);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3") << "started by the poll after its arming";
    EXPECT_EQ(Cellule(1, ColCart::Contact), "1");
    pilote->openInput(0, 0, 3);
    Polls(2);
    EXPECT_FALSE(::Setup().ChckBoxP8R8In[3].Cochee());
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(LogCarte(), (QStringList{"P8R8: Receipt on: 3,", "Receipt on P8R8: Start cart #1",
                                       "Receipt off P8R8: Stop cart #1", "P8R8: No more reception"}));
}

// A start pulse held closed starts one cart, at the poll where it closes; closed again, the next one.
TEST_F(ScrutationTest, UneImpulsionTenueAgitUneSeuleFois) {
    EntreesGPIOP8R8[4] = EntreeGPIO{2, 0};
    Arme(1);
    Arme(2);
    horloge.Avance(300);
    pilote->closeInput(0, 0, 4);
    Polls(5);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3");
    EXPECT_EQ(Cellule(2, ColCart::Etat), "2") << "held, not pressed again";
    pilote->openInput(0, 0, 4);
    Polls(3);
    pilote->closeInput(0, 0, 4);
    Polls(1);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "3");
}

TEST_F(ScrutationTest, UneImpulsionStopTenueNArreteQuUneCartouche) {
    EntreesGPIOP8R8[5] = EntreeGPIO{3, 0};
    Prepare(1, 3);
    Prepare(2, 3);
    pilote->closeInput(0, 0, 5);
    Polls(5);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(2, ColCart::Etat), "3");
    EXPECT_EQ(EtatContactPipe[0].NoCartoucheStop, 1);
}

// Inputs 0 and 3 together: reported in input order, listed "0,3,".
TEST_F(ScrutationTest, DeuxEntreesEnsemble) {
    EntreesGPIOP8R8[0] = EntreeGPIO{3, 0};
    EntreesGPIOP8R8[3] = EntreeGPIO{3, 0};
    pilote->setInputWord(0, 0, 9);
    Polls(1);
    EXPECT_EQ(LogCarte(), (QStringList{"Receipt on P8R8: Stop but no cart found (Peripheral:0)",
                                       "Receipt on P8R8: Stop but no cart found (Peripheral:3)",
                                       "P8R8: Receipt on: 0,3,"}));
}

// The operator's tick of an open input's box does nothing; the next poll unticks it and reports the
// opening.
TEST_F(ScrutationTest, UneCaseDEntreeCocheeALaMain) {
    EntreesGPIOP8R8[5] = EntreeGPIO{3, 0};
    Prepare(2, 1);
    Ecrit(2, ColCart::ContactStop, "1");
    EtatContactPipe[0].NoCartoucheStop = 2;
    ::Setup().ChckBoxP8R8In[5].DefinitValeur(1);
    EXPECT_TRUE(LogContacts().isEmpty());
    Polls(1);
    EXPECT_EQ(LogContacts(), QStringList{"Receipt off P8R8: Stop cart #2"});
    EXPECT_EQ(Cellule(2, ColCart::ContactStop), "");
}

// Each relay box change writes every relay: box 1 then box 4 give the word 18, on the chosen port.
TEST_F(ScrutationTest, LesRelaisSontEcritsEnEntier) {
    ::Setup().ChckBoxP8R8Out[1].DefinitValeur(1);
    ::Setup().ChckBoxP8R8Out[4].DefinitValeur(1);
    ASSERT_EQ(pilote->writes().size(), 2);
    EXPECT_EQ(pilote->writes()[0].word, 2);
    EXPECT_EQ(pilote->writes()[1].word, 18);
    EXPECT_EQ(pilote->writes()[1].routine, "Ixud_WriteDO");
    EXPECT_EQ(pilote->writes()[1].port, 0);
    EXPECT_EQ(pilote->outputWord(0, 0), 18);
    ::Setup().ChckBoxP8R8Out[1].DefinitValeur(0);
    EXPECT_EQ(pilote->outputWord(0, 0), 16);
}

// A read that fails: one framed error, and the card off until the program starts again.
TEST_F(ScrutationTest, UneLectureEchoueeArreteLaCarte) {
    EntreesGPIOP8R8[3] = EntreeGPIO{3, 0};
    pilote->failNextRead();
    pilote->closeInput(0, 0, 3);
    Polls(1);
    const QString erreur = QStringLiteral("Err: P8R8: 57 (Device I/O error)(Source: UniDAQ.dll)");
    const QString cadre(erreur.size(), u'=');
    EXPECT_EQ(TextesLog(), (QStringList{cadre, erreur, cadre}));
    EXPECT_FALSE(CarteP8R8Active);
    EXPECT_FALSE(::Setup().CheckP8R8Active.Active());
    EXPECT_EQ(::Setup().CheckP8R8Active.Caption(), "Active");
    EXPECT_FALSE(Carte().TimerP8R8.isActive());
    for (const Controle& cadre : ::Setup().FrameP8R8)
        EXPECT_FALSE(cadre.Active());
    EXPECT_TRUE(TextesIncidents().isEmpty());
    ::Setup().ChckBoxP8R8Out[2].DefinitValeur(1);
    EXPECT_TRUE(pilote->writes().isEmpty()) << "the relays are no longer written";
    Carte().TimerP8R8ErrInit_Timer();
    EXPECT_FALSE(CarteP8R8Active) << "no retry brings it back";
}

// Before the end of the start-up the poll acts on no cart: a start pulse pressed and released during a
// long start waits for its end and is carried out then; one held over many polls waits once.
TEST_F(ScrutationTest, AvantLaFinDuDemarrageUneImpulsionAttendSaFin) {
    EntreesGPIOP8R8[4] = EntreeGPIO{2, 0};
    Arme(1);
    DemarrageTermine = false;
    pilote->closeInput(0, 0, 4);
    Polls(5);
    pilote->openInput(0, 0, 4);
    Polls(2);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "2") << "nothing acts before the wall exists";
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 2) << "its closing and its opening, once each";
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3") << "the pulse started the armed cart";
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 0);
}

// A continuous contact held through the start is reported once while it lasts, then at every poll.
TEST_F(ScrutationTest, UnContactContinuTenuPendantLeDemarrageNeRemplitPasLaFile) {
    EntreesGPIOP8R8[3] = EntreeGPIO{1, 0};
    DemarrageTermine = false;
    pilote->closeInput(0, 0, 3);
    Polls(100);
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 1);
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    Arme(1);
    Polls(1);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3") << "the held contact starts the cart armed after the start";
}

} // namespace

namespace {

// The cart's send-on pulse closes its relay and the main timer opens it again; a relay the card has not
// is reported.
TEST_F(ScrutationTest, LImpulsionSendOnFermePuisOuvreSonRelais) {
    ASSERT_NE(VoisinInstalle<GPIOAudio>(), nullptr);
    Voisin<GPIOAudio>().FermeRelaisP8R8(5);
    EXPECT_EQ(pilote->outputWord(0, 0), 32);
    Gpio::DecocheRelaisP8R8(5);
    EXPECT_EQ(pilote->outputWord(0, 0), 0);
    Voisin<GPIOAudio>().FermeRelaisP8R8(20);
    EXPECT_EQ(TextesIncidents().filter("FrmMain:FermeRelaisP8R8").size(), 1);
    EXPECT_EQ(pilote->writes().size(), 2);
}

} // namespace
