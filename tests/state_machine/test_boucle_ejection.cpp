// The Loop option and the eject command, with their refusals by cart state, bank lock and the
// always-armed option.

#include "espions_cartes.h"
#include "fixture_suite.h"
#include "foundation/etat_programme.h"
#include "foundation/verrous.h"
#include "settings/setup.h"
#include "state_machine/boucle_ejection.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace K = ColCart;

namespace {

// Puts a cart in a chosen state, calls EjecterCartouche or GestionLoop, then compares two records:
// the dialog texts that Messages gathers in order, and the calls that the button spy appends to
// appels. A refusal shows as a text or as silence, an accepted command as one Bouton entry. For a
// cart on air the loop tests also read the LoopOff cell, and on a card pipe the card's journal.
QStringList Messages() {
    QStringList textes;
    for (const auto& q : Dialogues_().questions)
        textes << q.texte;
    return textes;
}

class BoucleEjectionTest : public SuiteTest {
protected:
    // Bank 7 goes on the wall because the ejection cases set their lock in VerrousBanques[7].
    void SetUp() override {
        SuiteTest::SetUp();
        EspionneBoutons(appels);
        BanqueSurLeMur(7);
    }
};

// message and ejectee are separate because a command can be refused without a word:
// ArmeeToujoursSurPlayer expects neither a text nor a call.
struct CasEjection {
    const char* nom;
    int etat;
    int typePipe;
    bool verrou, toujoursArmees;
    const char* message; // empty: none
    bool ejectee;
};

class EjectionTest : public BoucleEjectionTest, public ::testing::WithParamInterface<CasEjection> {};

// The lock comes before the state: BanqueVerrouilleeArmee differs from ArmeeToujoursSurCarte only
// by its lock, and is refused. An armed cart leaves only with the always-armed option and pipe
// type 2.
const CasEjection kEjections[] = {
    {"Vide", 0, 1, false, false, "", true},
    {"Chargee", 1, 1, false, false, "", true},
    {"Jouee", 4, 2, false, false, "", true},
    {"BanqueVerrouillee", 1, 1, true, false, "Banque verrouillée", false},
    {"BanqueVerrouilleeArmee", 2, 2, true, true, "Banque verrouillée", false},
    {"Armee", 2, 1, false, false, "Cartouche armée", false},
    {"ArmeeToujoursSurCarte", 2, 2, false, true, "", true},
    {"ArmeeToujoursSurPlayer", 2, 1, false, true, "", false},
    {"EnOnde", 3, 2, false, true, "Cartouche en cours de jeu", false},
};

} // namespace

TEST_P(EjectionTest, LEjectionSelonLEtat) {
    const CasEjection& c = GetParam();
    TypeSortiePipe[1] = c.typePipe;
    VerrousBanques[7] = c.verrou;
    ::Setup().CheckComportement[1].DefinitValeur(c.toujoursArmees ? 1 : 0);
    // Row 3 of the grid is cart 2, the index given to EjecterCartouche; the cart sits on pipe 1,
    // whose type was set above.
    Cartouche(3, 1, 2, c.etat);
    EjecterCartouche(2);
    EXPECT_EQ(Messages(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    EXPECT_EQ(appels, c.ejectee ? QStringList{QStringLiteral("Bouton(2,8)")} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cas, EjectionTest, ::testing::ValuesIn(kEjections),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(BoucleEjectionTest, PendantLaFermetureRienNEstEjecte) {
    // The trace must be on for the last check to find its line.
    LogActif = TraceProcLog = true;
    ApplicationEnFermeture = true;
    Cartouche(3, 1, 2, 1);
    EjecterCartouche(2);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
    // The command is traced as it comes, before the closing turns it down.
    EXPECT_EQ(ProceduresTracees({QStringLiteral("FrmMain:EjecterCartouche")}).size(), 1);
}

TEST_F(BoucleEjectionTest, LaBoucleEstRefuseeSurUneCartoucheArmee) {
    Cartouche(1, 0, 1, 2, {{K::Loop, "1"}});
    GestionLoop(0);
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("La cartouche est déjà armée. Désarmez-la pour gérer le Loop")});
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(Cel(1, K::Loop), QStringLiteral("1"));
    EXPECT_TRUE(Cel(1, K::LoopOff).isEmpty());
}

TEST_F(BoucleEjectionTest, HorsAntenneSeuleLOptionChange) {
    for (int etat : {0, 1, 4}) {
        // The spy's list grows across states, so without this the second pass would find two
        // entries.
        appels.clear();
        Cartouche(1, 0, 1, etat);
        GestionLoop(0);
        EXPECT_EQ(appels, QStringList{QStringLiteral("Bouton(0,4)")}) << etat;
        EXPECT_TRUE(Cel(1, K::LoopOff).isEmpty());
    }
}

TEST_F(BoucleEjectionTest, EnOndeSurUnPlayerLaBoucleEstSeulementMarquee) {
    TypeSortiePipe[0] = 1;
    Cartouche(1, 0, 1, 3, {{K::Loop, ""}}); // the spy leaves the option off: it was just switched off
    GestionLoop(0);
    EXPECT_EQ(Cel(1, K::LoopOff), QStringLiteral("1"));
    Cartouche(1, 0, 1, 3, {{K::Loop, "1"}, {K::LoopOff, ""}}); // switched on: the sound is left alone
    GestionLoop(0);
    EXPECT_TRUE(Cel(1, K::LoopOff).isEmpty());
}

TEST_F(BoucleEjectionTest, EnOndeSurLaCarteLeFluxQuitteSaBoucle) {
    Carte();
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 3.0));
    Cartouche(1, 0, 0, 3, {{K::LoopEnd, "1000"}, {K::Duree, "3000"}, {K::EndPos, "2600"}, {K::Fichier, son}});
    // Drops the calls made while setting up, so that a loop change found below comes from
    // GestionLoop.
    carte->clearJournal();
    GestionLoop(0);
    EXPECT_EQ(Cel(1, K::LoopOff), QStringLiteral("1"));
    const QStringList j = carte->journal();
    ASSERT_FALSE(j.filter(QStringLiteral("TOOLPlayChangeLoop(")).isEmpty()) << j.join('\n').toStdString();
}
