// The contact handler of the three families: one report (closing, opening, another value) on input 3
// of pipe 0, by the input's mode, the pipe's state (free, or held by input 5) and the carts of the pipe
// (none, armed, on air, several) -> the pipe's contact state, the carts started and stopped with the
// handler's caller text, their contact marks, the log lines and the family's grid.

#include "carts/tableur_cartouches.h"
#include "fixture_contacts.h"
#include "gpio/boites_liens.h"
#include "gpio/contacts.h"
#include "network/arrivees_demarrage.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/enchainement.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/installation_machine_etats.h"
#include "station/etat_fenetre_principale.h"
#include "support/lignes_log.h"

#include <span>

namespace {

struct FamilleTest {
    const char* mot;
    void (*rapport)(int16_t, int16_t);
    std::span<EntreeGPIO> (*table)();
    int grille;
    const char* reception; // "" for the card
    const char* stopSansCarte;
};

const FamilleTest kP8R8{"P8R8",
                        Gpio::ContactRecuP8R8,
                        [] { return std::span<EntreeGPIO>(EntreesGPIOP8R8); },
                        1,
                        "",
                        "Receipt on P8R8: Stop but no cart found (Peripheral:3)"};
const FamilleTest kAxia{
    "Axia", Gpio::ContactRecuAxia, [] { return std::span<EntreeGPIO>(EntreesGPIOAxia); },
    3,      "GPIO Axia: ",         "Receipt on Axia: Stop but no cart found |Peripheral:3"};
const FamilleTest kWheatstone{"Wheatstone",
                              Gpio::ContactRecuWheatstone,
                              [] { return std::span<EntreeGPIO>(EntreesGPIOWheatstone); },
                              4,
                              "Wheatstone: ",
                              "Receipt on Wheatstone: Stop but no cart found |Peripheral:3"};

void PrintTo(const FamilleTest& f, std::ostream* os) {
    *os << f.mot;
}

struct CasContact {
    const char* nom;
    int16_t mode;    // of input 3 (pipe 0); input 5 is a continuous input of pipe 0
    int16_t rapport; // 0 closing, 1 opening, 2 another value
    EnregContactPipe avant;
    const char* cartouches; // "cart:state" before the report, in arming order
    const char* marques;    // "cart:column" marked before
    // After:
    EnregContactPipe apres;
    const char* etats;        // "cart:state"
    const char* marquesApres; // every "cart:column" marked (19 to 21)
    const char* demarrage;    // "cart/suffix" of the start, "" none
    QStringList logs;         // with "{F}" for the family's word, "{STOP}" for its missing-cart stop text
    int ligneGrille;          // the row written in column 3, 0 none
    const char* texteGrille;
};

void PrintTo(const CasContact& c, std::ostream* os) {
    *os << c.nom;
}

constexpr EnregContactPipe kLibre{};
constexpr EnregContactPipe Tenu(int16_t start, int16_t affiche = 5) {
    return {5, affiche, start, -1};
}

// clang-format off
const CasContact kCas[] = {
    // name, mode, report, before, carts, marks -> after, states, marks, start, log, grid row, grid text
    {"ContinuLibreSansCarte", 1, 0, kLibre, "", "",
     kLibre, "", "", "", {}, 0, ""},
    {"ContinuLibreArmee", 1, 0, kLibre, "1:2", "",
     {3, 3, 1, -1}, "1:3", "1:19", "1/A", {"Receipt on {F}: Start cart #1"}, 4, "1"},
    {"ContinuLibreLaPlusPetiteArmee", 1, 0, kLibre, "3:2,1:2", "",
     {3, 3, 1, -1}, "1:3,3:2", "1:19", "1/A", {"Receipt on {F}: Start cart #1"}, 4, "1"},
    {"ContinuLibreOnAirSeulement", 1, 0, kLibre, "2:3", "",
     kLibre, "2:3", "", "", {}, 0, ""},
    {"ContinuTenu", 1, 0, Tenu(2), "2:3,1:2", "2:19",
     Tenu(2), "1:2,2:3", "2:19", "", {}, 6, "2"},
    {"ImpulsionStartArmee", 2, 0, kLibre, "1:2", "",
     {-1, -1, 1, -1}, "1:3", "1:20", "1/B", {"Receipt on {F}: Start cart #1"}, 0, ""},
    {"ImpulsionStartLibereLePipe", 2, 0, Tenu(2), "2:3,1:2", "2:19",
     {-1, -1, 1, -1}, "1:3,2:3", "1:20,2:19", "1/B", {"Receipt on {F}: Start cart #1"}, 6, "1"},
    {"ImpulsionStartSansCarte", 2, 0, kLibre, "2:3", "",
     kLibre, "2:3", "", "", {"Receipt on {F}: Start but no cart found (Peripheral:3)"}, 0, ""},
    {"ImpulsionStopOnAir", 3, 0, kLibre, "2:3", "",
     {-1, -1, -1, 2}, "2:1", "2:21", "", {"Receipt on {F}: Stop cart #2"}, 0, ""},
    {"ImpulsionStopLaPlusPetite", 3, 0, Tenu(2), "4:3,2:3", "2:19",
     {-1, -1, 2, 2}, "2:1,4:3", "2:21", "", {"Receipt on {F}: Stop cart #2"}, 6, "2"},
    {"ImpulsionStopSansCarte", 3, 0, kLibre, "1:2", "",
     kLibre, "1:2", "", "", {"{STOP}"}, 0, ""},
    {"SansModeRafraichitSeulement", -1, 0, Tenu(2), "1:2,2:3", "2:19",
     Tenu(2), "1:2,2:3", "2:19", "", {}, 6, "2"},
    {"ContinuOuvertureArretePremiereOnAir", 1, 1, Tenu(2), "2:3", "2:19",
     {-1, -1, -1, -1}, "2:1", "", "", {"Receipt off {F}: Stop cart #2"}, 6, ""},
    {"ContinuOuvertureSansOnAir", 1, 1, Tenu(2), "1:2", "",
     {-1, -1, 2, -1}, "1:2", "", "", {}, 6, "2"},
    {"ImpulsionStartOuverture", 2, 1, {-1, -1, 1, -1}, "1:3", "1:20",
     kLibre, "1:3", "", "", {"Receipt off {F}: Start cart #1"}, 0, ""},
    {"ImpulsionStartOuvertureAvantTouteFermeture", 2, 1, kLibre, "1:3", "",
     kLibre, "1:3", "", "", {}, 0, ""},
    {"ImpulsionStopOuverture", 3, 1, {-1, -1, -1, 2}, "2:1", "2:21",
     kLibre, "2:1", "", "", {"Receipt off {F}: Stop cart #2"}, 0, ""},
    {"AutreValeurRafraichitSeulement", 1, 2, Tenu(2), "1:2,2:3", "2:19",
     Tenu(2), "1:2,2:3", "2:19", "", {}, 6, "2"},
};
// clang-format on

QList<std::pair<int, int>> Paires(const char* texte) {
    QList<std::pair<int, int>> paires;
    for (const QString& p : QString::fromLatin1(texte).split(u',', Qt::SkipEmptyParts)) {
        const QStringList deux = p.split(u':');
        paires.append({deux[0].toInt(), deux[1].toInt()});
    }
    return paires;
}

class Contact : public ContactsTest,
                public ::testing::WithParamInterface<std::tuple<FamilleTest, CasContact>> {};

TEST_P(Contact, UnRapportDonneLEtatLesCartouchesLeLogEtLaGrille) {
    const auto& [f, c] = GetParam();
    f.table()[3] = EntreeGPIO{c.mode, 0};
    f.table()[5] = EntreeGPIO{1, 0};
    for (const auto& [cartouche, etat] : Paires(c.cartouches))
        Prepare(cartouche, etat, QStringLiteral("0000000%1").arg(cartouche));
    for (const auto& [cartouche, colonne] : Paires(c.marques))
        Ecrit(cartouche, colonne, "1");
    EtatContactPipe[0] = c.avant;
    ListeLog().Vide();

    f.rapport(c.rapport, 3);

    const EnregContactPipe& e = EtatContactPipe[0];
    EXPECT_EQ(e.NoPeriphEnCours, c.apres.NoPeriphEnCours);
    EXPECT_EQ(e.NoPeriphAffiche, c.apres.NoPeriphAffiche);
    EXPECT_EQ(e.NoCartoucheStart, c.apres.NoCartoucheStart);
    EXPECT_EQ(e.NoCartoucheStop, c.apres.NoCartoucheStop);
    for (const auto& [cartouche, etat] : Paires(c.etats))
        EXPECT_EQ(Cellule(cartouche, ColCart::Etat), QString::number(etat)) << "cart " << cartouche;
    QStringList marques;
    for (int cartouche = 0; cartouche < 8; ++cartouche)
        for (int colonne : {ColCart::Contact, ColCart::ContactStart, ColCart::ContactStop})
            if (Cellule(cartouche, colonne) == "1")
                marques << QStringLiteral("%1:%2").arg(cartouche).arg(colonne);
    EXPECT_EQ(marques.join(u','), QString::fromLatin1(c.marquesApres));

    const QString nom = QStringLiteral("FrmMain:ContactRecu") + QLatin1String(f.mot);
    QStringList demarrages;
    for (const QString& l : LogAvec(QStringLiteral("Cart ON AIR: ")))
        if (l.contains(QStringLiteral("|Sub:"))) demarrages << l;
    if (*c.demarrage) {
        const QStringList d = QString::fromLatin1(c.demarrage).split(u'/');
        ASSERT_EQ(demarrages.size(), 1) << demarrages.join(u'\n').toStdString();
        EXPECT_TRUE(demarrages[0].startsWith(QStringLiteral("Cart ON AIR: ") + d[0] + " |"));
        EXPECT_TRUE(demarrages[0].endsWith(QStringLiteral("|Sub:") + nom + u'/' + d[1]))
            << demarrages[0].toStdString();
    } else {
        EXPECT_TRUE(demarrages.isEmpty()) << demarrages.join(u'\n').toStdString();
    }

    QStringList attendus;
    if (*f.reception)
        attendus << QString::fromLatin1(f.reception) + QStringLiteral("Receipt on peripheral: 3 |Contact ") +
                        (c.rapport == 0 ? QStringLiteral("On  ") : QStringLiteral("Off ")) +
                        QStringLiteral("|Pipe: 0");
    for (QString l : c.logs)
        attendus << (l == QStringLiteral("{STOP}")
                         ? QString::fromLatin1(f.stopSansCarte)
                         : l.replace(QStringLiteral("{F}"), QString::fromLatin1(f.mot)));
    EXPECT_EQ(LogContacts(), attendus);

    for (int ligne = 1; ligne <= 16; ++ligne)
        EXPECT_EQ(Grille(f.grille, ligne, 3),
                  ligne == c.ligneGrille ? QString::fromLatin1(c.texteGrille) : QString())
            << "row " << ligne;
}

INSTANTIATE_TEST_SUITE_P(Familles, Contact,
                         ::testing::Combine(::testing::Values(kP8R8, kAxia, kWheatstone),
                                            ::testing::ValuesIn(kCas)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).mot) + "_" +
                                    std::get<1>(info.param).nom;
                         });

// An input without a pipe: the links log the reception, and nothing else happens, not even the grid.
TEST_F(ContactsTest, UneEntreeSansPipeNeFaitQueLeLogDeReception) {
    Prepare(1, 2);
    EtatContactPipe[0] = Tenu(2);
    EntreesGPIOAxia[7] = EntreeGPIO{1, -1};
    EntreesGPIOWheatstone[7] = EntreeGPIO{1, -1};
    Gpio::ContactRecuP8R8(0, 7);
    Gpio::ContactRecuAxia(0, 7);
    Gpio::ContactRecuWheatstone(1, 7);
    EXPECT_EQ(LogContacts(), (QStringList{"GPIO Axia: Receipt on peripheral: 7 |Contact On  |Pipe: -1",
                                          "Wheatstone: Receipt on peripheral: 7 |Contact Off |Pipe: -1"}));
    EXPECT_EQ(Cellule(1, ColCart::Etat), "2");
    EXPECT_EQ(EtatContactPipe[0].NoPeriphAffiche, 5);
    for (int g : {1, 3, 4})
        EXPECT_EQ(Grille(g, 6, 3), "") << g;
}

// An input outside the family's table is refused with an error report.
TEST_F(ContactsTest, UneEntreeHorsDeLaTableEstRefusee) {
    Gpio::ContactRecuP8R8(0, 16);
    Gpio::ContactRecuWheatstone(0, -1);
    EXPECT_EQ(ListeIncidents().Items().filter("FrmMain:ContactRecuP8R8").size(), 1);
    EXPECT_EQ(ListeIncidents().Items().filter("FrmMain:ContactRecuWheatstone").size(), 1);
}

// The Axia handler traces a continuous closing that finds no armed cart while its log option is on.
TEST_F(ContactsTest, AxiaTraceLeContactSansCarteAvecSonOption) {
    EntreesGPIOAxia[3] = EntreeGPIO{1, 0};
    Gpio::ContactRecuAxia(0, 3);
    EXPECT_TRUE(LogAvec("Contact but no cart").isEmpty());
    TraceGPIOAxia = true;
    Gpio::ContactRecuAxia(0, 3);
    Gpio::ContactRecuWheatstone(0, 3);
    EXPECT_EQ(LogAvec("Contact but no cart"),
              QStringList{"Receipt on Axia: Contact but no cart found |Peripheral:3"});
}

// A start that does not happen (pipe 2 has no output) marks nothing, but the hold and the cart stay set;
// the contact's opening then frees the pipe.
TEST_F(ContactsTest, UnDepartRateGardeLaTenueSansMarque) {
    Charge(16, "00000016", SonConstant(), 3000);
    Machine::GestionEtatCartouche(16, 2, true);
    EntreesGPIOP8R8[0] = EntreeGPIO{1, 2};
    Gpio::ContactRecuP8R8(0, 0);
    EXPECT_EQ(EtatContactPipe[2].NoPeriphEnCours, 0);
    EXPECT_EQ(EtatContactPipe[2].NoCartoucheStart, 16);
    EXPECT_EQ(Cellule(16, ColCart::Contact), "");
    EXPECT_EQ(LogAvec("Cart ON AIR: Ok = False").size(), 1);
    Gpio::ContactRecuP8R8(1, 0);
    EXPECT_EQ(EtatContactPipe[2].NoPeriphEnCours, -1);
}

// Two continuous inputs of one pipe: the second closing does nothing while the first holds the pipe, and
// the opening of either frees it and stops the pipe's cart on air.
TEST_F(ContactsTest, DeuxContactsContinusSurUnPipe) {
    Prepare(1, 2);
    Prepare(3, 2);
    EntreesGPIOAxia[0] = EntreeGPIO{1, 0};
    EntreesGPIOAxia[1] = EntreeGPIO{1, 0};
    Gpio::ContactRecuAxia(0, 0);
    horloge.Avance(300);
    Gpio::ContactRecuAxia(0, 1);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3");
    EXPECT_EQ(Cellule(3, ColCart::Etat), "2") << "the pipe is held";
    Gpio::ContactRecuAxia(1, 1);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(EtatContactPipe[0].NoPeriphEnCours, -1);
    EXPECT_EQ(Grille(3, 1, 3), "") << "the holder's row brought up to date";
}

// A cart held by a continuous contact and chained by play-next: the chained cart carries the contact's
// mark, and the contact's opening stops it.
TEST_F(ContactsTest, UneCartoucheEnchaineeEstArreteeParLOuverture) {
    InstalleMachineEtatsCartouches();
    Prepare(1, 2);
    Prepare(2, 2);
    EntreesGPIOP8R8[3] = EntreeGPIO{1, 0};
    Gpio::ContactRecuP8R8(0, 3);
    ASSERT_EQ(Cellule(1, ColCart::Contact), "1");
    horloge.Avance(300);
    PlayNext(0, 1, QStringLiteral("Test"));
    ASSERT_EQ(Cellule(2, ColCart::Etat), "3");
    EXPECT_EQ(Cellule(2, ColCart::Contact), "1");
    Machine::CartoucheONAIR_Off(1, 0, -1, 0, false, QStringLiteral("Test"));
    Gpio::ContactRecuP8R8(1, 3);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1") << "the chained cart stopped";
    EXPECT_EQ(Cellule(2, ColCart::Contact), "");
    EXPECT_EQ(LogContacts(),
              (QStringList{"Receipt on P8R8: Start cart #1", "Receipt off P8R8: Stop cart #2"}));
}

// The operator's stop forgets the contact's cart and keeps the hold.
TEST_F(ContactsTest, LArretDeLOperateurOublieLaCartoucheDuContact) {
    Prepare(1, 2);
    EntreesGPIOP8R8[3] = EntreeGPIO{1, 0};
    Gpio::ContactRecuP8R8(0, 3);
    Machine::StopperPlayer(1, 2);
    EXPECT_EQ(EtatContactPipe[0].NoCartoucheStart, -1);
    EXPECT_EQ(EtatContactPipe[0].NoPeriphEnCours, 3);
    EXPECT_EQ(Cellule(1, ColCart::Contact), "");
}

} // namespace

namespace {

// A SLIO line's box reports its change to the Wheatstone handler, whoever changed it.
TEST_F(ContactsTest, UneCaseSLIORapporteSonChangement) {
    EntreesGPIOWheatstone[2] = EntreeGPIO{1, 0};
    Prepare(1, 2);
    ::Setup().CheckGPIOInOutWheatstone[2].DefinitValeur(1);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "3");
    ::Setup().CheckGPIOInOutWheatstone[2].DefinitValeur(0);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(LogContacts(), (QStringList{"Wheatstone: Receipt on peripheral: 2 |Contact On  |Pipe: 0",
                                          "Receipt on Wheatstone: Start cart #1",
                                          "Wheatstone: Receipt on peripheral: 2 |Contact Off |Pipe: 0",
                                          "Receipt off Wheatstone: Stop cart #1"}));
}

// An Axia output box writes its port's command into the link's mailbox while the link is in use (the
// send fails here, nothing being connected, and the mailbox is emptied all the same); the trace
// follows its option.
TEST_F(ContactsTest, UneCaseDeSortieAxiaConstruitLaCommandeDeSonPort) {
    TraceGPIOAxia = true;
    ::Setup().CheckGPIOAxiaOut[7].DefinitValeur(1);
    EXPECT_TRUE(LogAvec("GPIO Axia: Send:").isEmpty()) << "the link is not in use";
    ::Setup().CheckGPIOAxia[0].DefinitValeur(1);
    ::Setup().CheckGPIOAxiaOut[9].DefinitValeur(1);
    ::Setup().CheckGPIOAxiaOut[7].DefinitValeur(0);
    EXPECT_EQ(LogAvec("GPIO Axia: Send:"),
              (QStringList{"GPIO Axia: Send: GPI 2 hhlhl", "GPIO Axia: Send: GPI 2 hhhhl"}));
    EXPECT_EQ(::Setup().TexteGPIOAxia[3].Texte(), "");
    EXPECT_EQ(LogAvec("CheckGPIOAxiaOut"),
              (QStringList{"GPIO Axia: Check CheckGPIOAxiaOut: Index: 9 Value: 1",
                           "GPIO Axia: Check CheckGPIOAxiaOut: Index: 7 Value: 0"}));
}

} // namespace

// ---- Before the end of the start-up ---------------------------------------------------------------------

// Contacts of the three families that come while the program starts wait, in their order, and act once
// the start-up has ended: nothing on the cart table before, the same as at once after.
TEST_F(ContactsTest, LesContactsDuDemarrageAttendentSaFinPuisAgissentDansLOrdre) {
    Prepare(1, 2);
    Prepare(9, 2);
    EntreesGPIOAxia[0] = EntreeGPIO{1, 0};
    EntreesGPIOWheatstone[4] = EntreeGPIO{2, 1};
    DemarrageTermine = false;
    Gpio::ContactRecuAxia(0, 0);
    Gpio::ContactRecuWheatstone(0, 4);
    Gpio::ContactRecuAxia(1, 0);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "2") << "nothing acts before the wall exists";
    EXPECT_EQ(Cellule(9, ColCart::Etat), "2");
    EXPECT_TRUE(LogContacts().isEmpty());
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 3);
    ExecuteArriveesDemarrage();
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 3) << "still starting: they wait";
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 0);
    EXPECT_EQ(LogContacts().filter("Receipt on peripheral"),
              (QStringList{"GPIO Axia: Receipt on peripheral: 0 |Contact On  |Pipe: 0",
                           "Wheatstone: Receipt on peripheral: 4 |Contact On  |Pipe: 1",
                           "GPIO Axia: Receipt on peripheral: 0 |Contact Off |Pipe: 0"}));
    EXPECT_EQ(LogContacts().filter("Receipt on Axia: Start cart #1").size(), 1);
    EXPECT_EQ(Cellule(9, ColCart::Etat), "3") << "the start pulse started pipe 1's armed cart";
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1")
        << "the continuous contact started pipe 0's, its opening stopped it";
}

// The queue has the arrival queue's places: the 65th contact of a start is dropped with a line and an
// incident, the 64 kept still act.
TEST_F(ContactsTest, UnContactDeTropPendantLeDemarrageEstJeteAvecUneLigne) {
    EntreesGPIOAxia[5] = EntreeGPIO{1, -1};
    DemarrageTermine = false;
    for (int i = 0; i < 65; ++i)
        Gpio::ContactRecuAxia(int16_t(i % 2), 5);
    EXPECT_EQ(ArriveesDemarrageEnAttente(), 64);
    EXPECT_EQ(TextesIncidents(), QStringList{"Start-up: queue full: dropped: Axia contact On on input 5"});
    DemarrageTermine = true;
    ExecuteArriveesDemarrage();
    EXPECT_EQ(LogContacts().size(), 64);
}
