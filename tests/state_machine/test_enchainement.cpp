// Chaining a linked cart to the next one: the choice in wall order and in armed order (stale queue
// entries passed over), forced arming, once per on-air run, and the start-next-with-fade-in analysis.

#include "audio/declencheurs.h"
#include "audio/voisins_carte.h"
#include "fixture_suite.h"
#include "state_machine/enchainement.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace K = ColCart;

namespace {

// One wall layout and the cart expected from it. Rows count from 1 but the expected cart counts
// from 0, so row 6 is written as 5.
struct CasMur {
    const char* nom;
    QMap<int, int> etats; // row -> state, pipe 0 with a stream
    QList<int> sansFlux;  // rows without a stream
    QList<int> autrePipe; // rows of pipe 1
    int attendu;          // cart index, -1 none
};

class MurTest : public SuiteTest, public ::testing::WithParamInterface<CasMur> {};

// Row 3 is the cart on air in each case. With rows 2 and 6 armed the search goes down and finds 6;
// with only row 2 armed it starts again from the top. An armed row 6 without a stream is passed
// over for row 2. In the last case row 5 belongs to pipe 1 and ends the descent, so the armed row
// 6 is never reached.
const CasMur kMur[] = {
    {"LaSuivanteApres", {{2, 2}, {6, 2}}, {}, {}, 5},
    {"RetourEnHaut", {{2, 2}}, {}, {}, 1},
    {"AucuneArmee", {{2, 1}, {6, 4}}, {}, {}, -1},
    {"UneArmeeSansFluxNeComptePas", {{2, 2}, {6, 2}}, {6}, {}, 1},
    {"UnPipeSuperieurArreteLaDescente", {{6, 2}}, {}, {5}, -1},
};

} // namespace

TEST_P(MurTest, EnOrdreDuMurLaProchaineArmeeDuPipe) {
    const CasMur& c = GetParam();
    // Rows not named in the case get state 1, loaded but not armed. Row 3 gets state 3 whatever
    // the case says, as the search starts from it.
    for (int lig = 1; lig <= 8; ++lig)
        Cartouche(lig, c.autrePipe.contains(lig) ? 1 : 0, c.sansFlux.contains(lig) ? -1 : lig,
                  lig == 3 ? 3 : c.etats.value(lig, 1));
    EXPECT_EQ(PlayNextDetermineCartoucheSuivante(0, 3, false), c.attendu);
    EXPECT_TRUE(appels.isEmpty()) << "nothing armed without the forced arming";
}

INSTANTIATE_TEST_SUITE_P(Cas, MurTest, ::testing::ValuesIn(kMur),
                         [](const auto& i) { return std::string(i.param.nom); });

// Queue entries are cart indexes, one less than the row. Index 3 is disarmed and 5 is on another
// pipe, so 6 wins. Index 4 is armed too and comes first on the wall, which shows that the queue's
// order decides.
TEST_F(SuiteTest, EnOrdreDArmementUneEntreePerimeeNEstJamaisLancee) {
    ModeLink(1);
    Cartouche(1, 0, 0, 3);
    Cartouche(4, 0, -1, 1); // disarmed, still queued
    Cartouche(5, 0, 3, 2);
    Cartouche(6, 1, 2, 2); // a cart of another pipe (after a bank change)
    Cartouche(7, 0, 1, 2);
    files[0] = {3, 5, 6, 4};
    EXPECT_EQ(PlayNextDetermineCartoucheSuivante(0, 1, false), 6)
        << "the first entry that is still armed here";
    // Rows 5 and 7 are still armed, but with only a stale entry queued there is no falling back to
    // wall order.
    files[0] = {3};
    EXPECT_EQ(PlayNextDetermineCartoucheSuivante(0, 1, false), -1);
}

// No row is armed here. Forced arming takes the first row after row 3 in state 1 or 4, so row 6,
// and arms it through the hook with its row and its index. Once row 6 is empty, the search
// restarts from the top and finds row 2.
TEST_F(SuiteTest, LArmementForceArmeLaPremiereChargeeOuJoueeApres) {
    for (int lig = 1; lig <= 8; ++lig)
        Cartouche(lig, 0, -1, 0);
    Cartouche(2, 0, -1, 1);
    Cartouche(3, 0, 0, 3);
    Cartouche(6, 0, -1, 4);
    EXPECT_EQ(PlayNextDetermineCartoucheSuivante(0, 3, true), 5);
    EXPECT_EQ(appels, QStringList{QStringLiteral("Armer(6,5,-1,-1)")});
    appels.clear();
    Cartouche(6, 0, -1, 0);
    EXPECT_EQ(PlayNextDetermineCartoucheSuivante(0, 3, true), 1) << "from the top when none follows";
    EXPECT_EQ(appels, QStringList{QStringLiteral("Armer(2,1,-1,-1)")});
}

// The clock does not move between the two calls, so the second is turned away as too close to the
// first and a single start is recorded. Contact marks 3 and 4 pass from row 1 to row 2.
TEST_F(SuiteTest, UneSeuleFoisParPassageALAntenne) {
    Cartouche(1, 0, 0, 3, {{K::Contact, "1"}, {K::ContactStart, "3"}, {K::ContactStop, "4"}});
    Cartouche(2, 0, 1, 2);
    PlayNext(0, 0, QStringLiteral("FrmMain:Test"));
    PlayNext(0, 0, QStringLiteral("FrmMain:Test"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("On(1,-1,-1,0,FrmMain:PlayNextCartouche/A)")});
    EXPECT_EQ(Cel(1, K::LinkOn), QStringLiteral("1"));
    EXPECT_EQ(Cel(2, K::ContactStart), QStringLiteral("3")) << "the contact marks follow once started";
    EXPECT_EQ(Cel(2, K::ContactStop), QStringLiteral("4"));
    const QStringList log = TextesLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Play Next with previous launch (NoCart:0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Play Next too close with previous launch (NoCart:0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Link with the next cartridge |Sub:FrmMain:Test (A)")));
}

// The contact marks are handed over only after a successful start. The link flag of the outgoing
// cart is set even so.
TEST_F(SuiteTest, UneSuivanteQuiNeDemarrePasNeRecoitRien) {
    demarrageReussi = false;
    Cartouche(1, 0, 0, 3, {{K::ContactStart, "3"}});
    Cartouche(2, 0, 1, 2);
    PlayNext(0, 0, QStringLiteral("FrmMain:Test"));
    EXPECT_TRUE(Cel(2, K::ContactStart).isEmpty());
    EXPECT_EQ(Cel(1, K::LinkOn), QStringLiteral("1"));
}

// In armed order with nothing queued there is no next cart, and the flag is still set on the one
// that is playing.
TEST_F(SuiteTest, SansSuivanteLeDrapeauEstQuandMemePose) {
    ModeLink(1);
    Cartouche(1, 0, 0, 3);
    PlayNext(0, 0, QStringLiteral("FrmMain:Test"));
    EXPECT_EQ(Cel(1, K::LinkOn), QStringLiteral("1"));
    EXPECT_TRUE(appels.isEmpty());
}

TEST_F(SuiteTest, LeFonduEntrantDeLaSuivanteAvanceLeDepart) {
    Carte();
    Cartouche(1, 0, 0, 3, {{K::Link, "1"}});
    Cartouche(2, 0, 1, 2, {{K::FadeIn, "300"}});
    // The start of the next cart is due at 980. A fade-in of 300 has to begin that much earlier,
    // so slot 5 must receive 980 - 300 = 680.
    TriggerAdd(0, 0, 1, 980, true, 0);
    DetermineCartoucheSuivante(0, 0, 1);
    EXPECT_EQ(TableTriggers[0][0][5], 680);
    EXPECT_TRUE(TableTriggersActif[0][0][5]);
    EXPECT_FALSE(Cel(1, K::TimingAnalyse).isEmpty());

    // Within 3 s nothing at all; within 10 s of the cart's last analysis, nothing either.
    Tableur().DefinitTextMatrix(2, K::FadeIn, QStringLiteral("0"));
    ListeLog().Vide();
    Horloge_().Avance(2999);
    DetermineCartoucheSuivante(0, 0, 1);
    EXPECT_TRUE(ListeLog().Items().isEmpty());
    // 2999 + 7000 = 9999 ms since the analysis: the 3 s limit has passed but the 10 s one has not,
    // so 680 stays although the fade-in is now 0.
    Horloge_().Avance(7000);
    DetermineCartoucheSuivante(0, 0, 1);
    EXPECT_EQ(TableTriggers[0][0][5], 680);
    // Later, a next cart without a fade-in removes it.
    Horloge_().Avance(3001);
    DetermineCartoucheSuivante(0, 0, 1);
    EXPECT_EQ(TableTriggers[0][0][5], 0);
    EXPECT_FALSE(TableTriggersActif[0][0][5]);
}

TEST_F(SuiteTest, LeFonduEntrantSuitLeDepartSuivantEtSArreteSousUn) {
    Carte();
    Cartouche(1, 0, 0, 3, {{K::Link, "1"}});
    Cartouche(2, 0, 1, 2, {{K::FadeIn, "300"}});
    // The fields are in the order k1, k3, k2, while the trigger slots below are filled as 1, 2, 3.
    // With a fade-in of 300, 1200 in slot 3 gives 900 and 2000 in slot 2 gives 1700. 250 in slot 1
    // would give -50, below 1, so nothing is set.
    struct Cas {
        int32_t k1, k3, k2, attendu;
    };
    for (const Cas& c : {Cas{0, 1200, 0, 900}, Cas{0, 0, 2000, 1700}, Cas{250, 0, 0, 0}, Cas{0, 0, 0, 0}}) {
        TableTriggers[0][0] = {0, c.k1, c.k2, c.k3, 0, 0};
        TableTriggersActif[0][0] = {};
        // Emptying the analysis time lifts the 10 s limit and the 3000 ms step lifts the 3 s one,
        // so each case is really analysed.
        Tableur().DefinitTextMatrix(1, K::TimingAnalyse, QString());
        Horloge_().Avance(3000);
        DetermineCartoucheSuivante(0, 0, 1);
        EXPECT_EQ(TableTriggers[0][0][5], c.attendu) << c.k1 << " " << c.k3 << " " << c.k2;
    }
}

// Pipes 0 to 3 give their number plus one, which leaves 0 free to mean that the value is none of
// them.
TEST(DetermineDelta, LesQuatrePipesEtLeReste) {
    const std::pair<int32_t, int16_t> cas[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {-1, 0}, {4, 0}, {7, 0}};
    for (const auto& [v, r] : cas)
        EXPECT_EQ(DetermineDelta(v), r) << v;
}
