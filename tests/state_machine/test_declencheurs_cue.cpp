// The cue-point triggers: where they are set on a card pipe and on a player pipe, what a reached
// trigger does, and when a player's trigger fires on the offline device under a tempo change.

#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/lib_directx.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "fixture_suite.h"
#include "platform/player/amp3dj.h"
#include "state_machine/declencheurs_cue.h"
#include "state_machine/enchainement.h"
#include "support/lignes_log.h"

#include <QRegularExpression>

namespace {

namespace K = ColCart;

// Turns a cart's cue cells into triggers, kept by pipe, stream and kind in TableTriggers, with
// TableTriggersActif telling which are set. On a card pipe the table holds the position itself; on
// a player pipe it holds the position divided by the tempo ratio, which AddTrigger also hands to
// the control. When a trigger is reached, Amp3dj1_TriggerReached takes the same pipe, stream and
// kind, and starts the next cart, fades out, closes a relay or only logs. The last tests render
// sound offline until the triggers fire by themselves.
struct CasPoints {
    const char* nom;
    QMap<int, QString> cellules;
    bool topage;
    std::array<int32_t, 6> attendus; // kinds 0 to 5 on a card pipe
};

class PointsTest : public SuiteTest, public ::testing::WithParamInterface<CasPoints> {};

// End and start-next points under 128 ms apart merge into kind 3, placed from the end point: 500
// and 400 give 480. At exactly 128 ms, 500 and 372, they stay apart at 352 and 480. A position
// that is not above zero sets nothing: an intro at 15 would fall at -5, while 21 gives 1. With
// Hook on, HookEnd replaces StartNext, so 2000 gives 1980.
const CasPoints kPoints[] = {
    {"PointsProchesCombines", {{K::EndPos, "500"}, {K::StartNext, "400"}}, false, {0, 0, 0, 480, 0, 0}},
    {"ExactementCentVingtHuitSepares",
     {{K::EndPos, "500"}, {K::StartNext, "372"}},
     false,
     {0, 352, 480, 0, 0, 0}},
    {"IntroDeQuinzeRien", {{K::IntroPos, "15"}}, false, {0, 0, 0, 0, 0, 0}},
    {"IntroDeVingtEtUn", {{K::IntroPos, "21"}, {K::EndPos, "1000"}}, false, {1, 0, 980, 0, 0, 0}},
    {"HookRemplaceLeDepartSuivant",
     {{K::EndPos, "5000"}, {K::StartNext, "400"}, {K::Hook, "1"}, {K::HookEnd, "2000"}},
     false,
     {0, 1980, 4980, 0, 0, 0}},
    {"EnvoiAvecTopage", {{K::SendOn, " 5 "}, {K::SendStart, "1000"}}, true, {0, 0, 0, 0, 980, 0}},
    {"EnvoiSansTopage", {{K::SendOn, "5"}, {K::SendStart, "1000"}}, false, {0, 0, 0, 0, 0, 0}},
    {"EnvoiSansSortie", {{K::SendOn, "  "}, {K::SendStart, "1000"}}, true, {0, 0, 0, 0, 0, 0}},
};

} // namespace

TEST_P(PointsTest, SurUnPipeCarteLesPositionsSontVingtMillisecondesAvant) {
    Carte();
    const CasPoints& c = GetParam();
    // Option 4 gates the send trigger: the same SendOn and SendStart cells give 980 with it and
    // nothing without it.
    Comportement(4, c.topage);
    Cartouche(1, 0, 3, 3, c.cellules);
    CartoucheONAIR_OnTrigger(1, 0, 3);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(TableTriggers[0][3][size_t(k)], c.attendus[size_t(k)]) << "kind " << k;
        EXPECT_EQ(TableTriggersActif[0][3][size_t(k)], c.attendus[size_t(k)] > 0) << "kind " << k;
    }
    // The output is noted only along with a send trigger; the cell holds " 5 ", so its spaces must
    // be ignored.
    if (c.attendus[4] > 0) {
        EXPECT_EQ(TableTriggersSortie[0][3], 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, PointsTest, ::testing::ValuesIn(kPoints),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(SuiteTest, UnPipePlayerDonneAuControleLaPositionDiviseeParLeRatio) {
    // The control counts in played time: at 0.8 the sound lasts longer, so a point at 420 ms in
    // the file is reached after 525 ms.
    Players();
    RatioPitch[0] = 0.8f;
    Cartouche(1, 0, 2, 3, {{K::EndPos, "5000"}, {K::StartNext, "440"}});
    Player(0).ClearJournal();
    CartoucheONAIR_OnTrigger(1, 0, 2);
    EXPECT_EQ(TableTriggers[0][2][1], 525) << "420 / 0.8";
    EXPECT_EQ(TableTriggers[0][2][2], 6225) << "4980 / 0.8, half to even";
    EXPECT_TRUE(Player(0).Journal().contains(QStringLiteral("AddTrigger(2, 1, 525)")));
    const QStringList log = TextesLog();
    EXPECT_TRUE(log.contains(QStringLiteral("TRIGGER_START_NEXT: 525 ms."))) << log.join('\n').toStdString();
    // The control is cleared of the kind before it is set again, whatever it answers.
    const QStringList j = Player(0).Journal();
    EXPECT_LT(j.indexOf(QStringLiteral("RemoveTrigger(2, 1)")),
              j.indexOf(QStringLiteral("AddTrigger(2, 1, 525)")));
}

TEST_F(SuiteTest, UnDeclencheurRefuseParLeControleNEstPasNote) {
    Players();
    // The table must list only what the control accepted; otherwise a trigger that can never fire
    // would look set.
    Player(0).InjectFailure(QStringLiteral("AddTrigger"), -33);
    TriggerAdd(0, 1, 2, 3000, true, 0);
    EXPECT_EQ(TableTriggers[0][1][2], 0);
    EXPECT_FALSE(TableTriggersActif[0][1][2]);
    EXPECT_TRUE(TextesLog().join('\n').contains(QStringLiteral("AddTrigger")));
}

TEST_F(SuiteTest, UnDeclencheurQueLeControleNaPlusEstOublie) {
    Players();
    TriggerAdd(0, 1, 5, 3000, true, 0);
    ASSERT_TRUE(TableTriggersActif[0][1][5]);
    // A new sound in the stream drops the control's triggers: the removal answers "none".
    ASSERT_EQ(Player(0).RemoveTrigger(1, 5), 0);
    TriggerRemove(0, 1, 5, true, QStringLiteral("Test"));
    EXPECT_FALSE(TableTriggersActif[0][1][5]) << "so that the next cart's start with fade-in can be set";
    EXPECT_EQ(TableTriggers[0][1][5], 0);
}

TEST_F(SuiteTest, UnDeclencheurCarteRetireEstTrace) {
    Carte();
    TriggerAdd(0, 4, 1, 2000, true, 0);
    // The last argument names the caller and ends up in the log line after "Sub:".
    TriggerRemove(0, 4, 1, false, QStringLiteral("FrmMain:Test"));
    EXPECT_EQ(TableTriggers[0][4][1], 0);
    EXPECT_FALSE(TableTriggersActif[0][4][1]);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("TRIGGER_START_NEXT Removed |Sub:FrmMain:Test")));
}

namespace {

// A cart playing on stream 1 of player pipe 0, and another armed on stream 2 of the same pipe.
class AtteintTest : public SuiteTest {
protected:
    // Playback must have moved on before a trigger is raised, since one reached at position 0 is
    // not used. The call list and the log are emptied last, so the tests see only what the trigger
    // itself causes.
    void SetUp() override {
        SuiteTest::SetUp();
        Players();
        const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 5.0));
        Cartouche(1, 0, 1, 3, {{K::FadeOut, "300"}, {K::Duree, "5000"}});
        Cartouche(2, 0, 2, 2);
        ASSERT_TRUE(DirectXOutLoadSound(1, 0, 1, son, 0, 0, 0.0f, 0));
        ASSERT_TRUE(DirectXOutPlaySound(0, 1, 0, 1, false));
        RendPlayers(200);
        appels.clear();
        ListeLog().Vide();
        // The relay writes to the same list as the other spies, so one comparison covers both the
        // calls and their order.
        CrochetsAudio().FermeRelaisP8R8 = [this](int32_t s) {
            appels << QStringLiteral("Relais(%1)").arg(s);
        };
    }
};

// lie and hook fill the Link and Hook cells of the playing cart, toutJouer sets option 6, and
// attendus lists the calls in the order they must come.
struct CasAtteint {
    const char* nom;
    int16_t genre;
    bool lie, toutJouer, hook;
    QStringList attendus;
    const char* fin; // the log line's ending
};

const QString kOn = QStringLiteral("On(1,-1,-1,0,FrmMain:PlayNextCartouche/A)");
// The 300 is the FadeOut cell that the fixture gives to the playing cart.
const QString kOff = QStringLiteral("Off(0,0,1,300,0,FrmMain:Amp3dj1_TriggerReached)");
const QString kContact = QStringLiteral("FinContact(0,1,1)");

class ActionsTest : public AtteintTest, public ::testing::WithParamInterface<CasAtteint> {};

// The start-next kinds 1, 3 and 5 start the next cart only when linked, but signal the end contact
// either way. Option 6 holds back the fade of kind 2, and that of kind 3 only when the cart is not
// linked: CombineLie has the option on and still fades. Hook adds a fade to kind 1. An unknown
// kind is logged by its number and does nothing else.
const CasAtteint kActions[] = {
    {"Intro", 0, true, false, false, {}, " ms. (TRIGGER_POS_INTRO)"},
    {"DepartSuivantLie", 1, true, false, false, {kOn, kContact}, " ms. (TRIGGER_START_NEXT)"},
    {"DepartSuivantNonLie", 1, false, false, false, {kContact}, " ms. (TRIGGER_START_NEXT)"},
    {"DepartSuivantHook", 1, true, false, true, {kOn, kOff, kContact}, " ms. (TRIGGER_START_NEXT)"},
    {"Fondu", 2, false, false, false, {kOff}, " ms. (TRIGGER_FADE_OUT). FadeOut Duration: 300"},
    {"FonduToutJouer", 2, true, true, false, {}, " ms. (TRIGGER_FADE_OUT). FadeOut Duration: 300"},
    {"CombineLie",
     3,
     true,
     true,
     false,
     {kOn, kOff, kContact},
     " ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 300"},
    {"CombineNonLie",
     3,
     false,
     false,
     false,
     {kOff, kContact},
     " ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 300"},
    {"CombineNonLieToutJouer",
     3,
     false,
     true,
     false,
     {kContact},
     " ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 300"},
    {"EnvoiSurLeRelais", 4, false, false, false, {QStringLiteral("Relais(6)")}, " ms. (TRIGGER_SEND_ON)"},
    {"FonduEntrantLie", 5, true, false, false, {kOn, kContact}, " ms. (TRIGGER_START_NEXT_WITH_FADE_IN)"},
    {"Inconnu", 9, true, false, false, {}, " ms. (Trigger: 9)"},
};

} // namespace

TEST_P(ActionsTest, ChaqueGenreFaitSonAction) {
    const CasAtteint& c = GetParam();
    Tableur().DefinitTextMatrix(1, K::Link, c.lie ? QStringLiteral("1") : QString());
    Tableur().DefinitTextMatrix(1, K::Hook, c.hook ? QStringLiteral("1") : QString());
    Comportement(6, c.toutJouer);
    CarteP8R8Active = true;
    // Set for each case, though only kind 4 uses it: the relay closed is the output noted for the
    // stream, not a cell read again.
    TableTriggersSortie[0][1] = 6;
    Amp3dj1_TriggerReached(0, 1, c.genre);
    EXPECT_EQ(appels, c.attendus);
    const QStringList log = TextesLog();
    // The position depends on the rendering, so any number is accepted. The ending is escaped
    // because its dots and parentheses would otherwise act as pattern signs.
    const QRegularExpression ligne(QStringLiteral("^Trigger event at \\d+") +
                                   QRegularExpression::escape(c.fin) + '$');
    EXPECT_EQ(log.filter(ligne).size(), 1) << log.join('\n').toStdString();
    if (c.genre == 4) {
        EXPECT_EQ(SortieSendOnEnCours, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, ActionsTest, ::testing::ValuesIn(kActions),
                         [](const auto& i) { return std::string(i.param.nom); });

// The same kind 2 fades a stream that has moved on; here it is turned down, yet still leaves a
// line in the log.
TEST_F(AtteintTest, AvantLaPremierePositionLeDeclencheurNestPasUtilise) {
    Amp3dj1_TriggerReached(0, 3, 2); // stream 3 plays nothing: position 0
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(TextesLog().filter(QStringLiteral("Trigger event")),
              QStringList{QStringLiteral("Trigger event at 0 ms. Not used (TRIGGER_FADE_OUT)")});
}

TEST_F(AtteintTest, LePlayerDePreEcouteEstIgnore) {
    // Unlike a trigger reached too early, one from player 4 is dropped without even a log line.
    Amp3dj1_TriggerReached(4, 1, 2);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(TextesLog().filter(QStringLiteral("Trigger")).isEmpty());
}

namespace {

struct CasTempo {
    double ratio;
    bool combine; // end point and start-next point under 128 ms apart: one combined trigger
};

class TempoTest : public SuiteTest, public ::testing::WithParamInterface<CasTempo> {};

// The kinds set on a cart with these points, and where each falls in the file (cue - 20 ms); the
// start-next-with-fade-in one comes from the next cart's fade-in of 300 ms.
std::map<int, int32_t> Positions(bool combine) {
    // Kind 5 comes 300 ms before the start-next trigger: 1480 gives 1180. When combined it counts
    // from the merged trigger, so 2580 gives 2280, not from the start-next point at 2550.
    if (combine) return {{0, 500}, {3, 2580}, {4, 1000}, {5, 2280}};
    return {{0, 500}, {1, 1480}, {2, 2580}, {4, 1000}, {5, 1180}};
}

} // namespace

// Each kind fires within 10 ms of its position (cue - 20 ms) in the file, whatever the tempo set
// before the start; the control holds the positions in played time.
TEST_P(TempoTest, SurLePlayerChaqueDeclencheurTombeASaPosition) {
    Players();
    const CasTempo cas = GetParam();
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 4.0));
    // Without option 4 the send trigger is not set, and the wait below would never see kind 4.
    Comportement(4, true);
    Cartouche(1, 0, 0, 3,
              {{K::IntroPos, "520"},
               {K::StartNext, cas.combine ? "2550" : "1500"},
               {K::EndPos, "2600"},
               {K::Duree, "4000"},
               {K::SendOn, "3"},
               {K::SendStart, "1020"},
               {K::Link, "1"},
               {K::Pitch, QString::number(int(cas.ratio * 1000000))}});
    Cartouche(2, 0, 1, 2, {{K::FadeIn, "300"}}); // the next cart, armed on stream 1
    Comportement(6, true);                       // the fade-out point leaves the cart playing
    std::map<int, int32_t> vus;
    // Wraps the real handler instead of replacing it: the handler logs the position in the file,
    // and the line it has just added is read back.
    CrochetsAudio().Amp3dj1_TriggerReached = [&](int16_t i, int16_t s, int16_t k) {
        Amp3dj1_TriggerReached(i, s, k);
        const QString l = TextesLog().filter(QStringLiteral("Trigger event at")).last();
        // 17 is the length of "Trigger event at " with its last space, so "Trigger event at 500
        // ms." yields 500.
        vus[k] = l.mid(17).section(' ', 0, 0).toInt();
    };
    ASSERT_TRUE(DirectXOutLoadSound(1, 0, 0, son, 0, 0, 0.0f, 0));
    ASSERT_TRUE(DirectXOutPlaySound(0, 0, 0, 1, false));
    // Brings in the armed cart on stream 1, whose fade-in gives kind 5 its position.
    DetermineCartoucheSuivante(0, 0, 1);
    const std::map<int, int32_t> positions = Positions(cas.combine);
    // Stops once each expected kind has fired; the limit turns a trigger that never comes into a
    // failure instead of an endless loop.
    for (int pas = 0; pas < 1500 && vus.size() < positions.size(); ++pas)
        RendPlayers(2);
    // Must stop the test here: reading vus[k] below would insert a 0 for a kind that is absent.
    ASSERT_EQ(vus.size(), positions.size());
    for (const auto& [k, t] : positions) {
        EXPECT_NEAR(vus[k], t, 10) << "kind " << k << " at tempo " << cas.ratio;
        if (cas.ratio != 1.0) {
            // At 0.9 the fade-out point at 2580 in the file is held as about 2867; the tolerance
            // of 1 absorbs the rounding.
            EXPECT_NEAR(TableTriggers[0][0][size_t(k)], t / cas.ratio, 1)
                << "kind " << k << " in played time";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, TempoTest,
                         ::testing::Values(CasTempo{1.0, false}, CasTempo{0.9, false}, CasTempo{1.1, false},
                                           CasTempo{1.0, true}, CasTempo{0.9, true}, CasTempo{1.1, true}),
                         [](const auto& i) {
                             // The ratio becomes a whole number because a test name cannot hold a
                             // dot: 0.9 combined gives Tempo90Combine.
                             return "Tempo" + std::to_string(int(i.param.ratio * 100)) +
                                    (i.param.combine ? "Combine" : "");
                         });
