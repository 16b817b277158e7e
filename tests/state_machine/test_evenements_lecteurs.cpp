// The carts' stream status and the player events that belong to the cart state machine: a stopped
// stream takes its cart off the air (a second stop meanwhile is never lost), and a loop left during
// play runs on to the end with its triggers set again.

#include "audio/declencheurs.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "fixture_suite.h"
#include "platform/player/amp3dj.h"
#include "state_machine/evenements_lecteurs.h"
#include "support/lignes_log.h"

#include <QRegularExpression>

namespace K = ColCart;

namespace {

// One status code with the text and log line expected from it. An "=" means that the text already
// in the cell must survive, since a code can change the number without changing the words.
struct CasStatut {
    int16_t code;
    const char* colonne10; // expected; "=" kept
    const char* log;       // empty: none
};

class StatutTest : public SuiteTest, public ::testing::WithParamInterface<CasStatut> {};

// Codes 3 and 13 share one text. Code 11 is logged but keeps the cell's text, and 42, which has no
// text of its own, changes the number alone and logs nothing.
const CasStatut kStatuts[] = {
    {3, "Playing", "Sound Playing |Sub:FrmMain:Test"},   {11, "=", "Sound Closed |Sub:FrmMain:Test"},
    {12, "Stopped", "Sound Loaded |Sub:FrmMain:Test"},   {13, "Playing", "Sound Playing |Sub:FrmMain:Test"},
    {15, "Paused", "Sound Paused |Sub:FrmMain:Test"},    {16, "Done", "Sound Done |Sub:FrmMain:Test"},
    {17, "Stopped", "Stream Stopped |Sub:FrmMain:Test"}, {42, "=", ""},
};

} // namespace

// Two carts on different pipes and streams, so that a status written to the wrong row would show:
// only row 2, on pipe 1 and stream 2, may change. The second call repeats the code to show that
// the log follows changes, not calls.
TEST_P(StatutTest, LeCodeEtSonTexteVontDansLaLigneDuFlux) {
    const CasStatut& c = GetParam();
    Cartouche(1, 0, 1, 3, {{K::LibStatut, "avant"}});
    Cartouche(2, 1, 2, 3, {{K::LibStatut, "avant"}});
    CheckStreamStatus(1, 2, c.code, QStringLiteral("FrmMain:Test"));
    EXPECT_EQ(Cel(2, K::Statut), QString::number(c.code));
    EXPECT_EQ(Cel(2, K::LibStatut),
              QString::fromLatin1(c.colonne10 == QStringLiteral("=") ? "avant" : c.colonne10));
    EXPECT_TRUE(Cel(1, K::Statut).isEmpty());
    EXPECT_EQ(TextesLog(), c.log[0] ? QStringList{QString::fromLatin1(c.log)} : QStringList{});
    ListeLog().Vide();
    CheckStreamStatus(1, 2, c.code, QStringLiteral("FrmMain:Test"));
    EXPECT_TRUE(TextesLog().isEmpty()) << "an unchanged code logs nothing";
}

INSTANTIATE_TEST_SUITE_P(Codes, StatutTest, ::testing::ValuesIn(kStatuts));

// Pipe and stream must both match. The first call has the right pipe with another stream, the
// second the right stream with another pipe.
TEST_F(SuiteTest, UnFluxQueNulNeTientNeChangeRien) {
    Cartouche(1, 0, 1, 3);
    CheckStreamStatus(0, 2, 13, QStringLiteral("FrmMain:Test"));
    CheckStreamStatus(4, 1, 13, QStringLiteral("FrmMain:Test"));
    EXPECT_TRUE(Cel(1, K::Statut).isEmpty());
    EXPECT_TRUE(TextesLog().isEmpty());
}

// A stop that arrives while its own pipe is handling one waits until that one is finished; a stop
// on another pipe goes through at once, inside the first. The carts therefore leave in the order
// 0, 2, 1, although stream 2 of pipe 0 stopped before the cart of pipe 1.
TEST_F(SuiteTest, UnArretSortLaCartoucheDeLAntenneEtLeSecondArretAttend) {
    Cartouche(1, 0, 1, 3, {{K::Contact, "1"}});
    Cartouche(2, 0, 2, 3, {{K::Contact, "1"}});
    Cartouche(3, 1, 1, 3);
    // Taking the first cart off the air yields, and the other stream's stop arrives meanwhile.
    bool imbrique = false;
    espions.surOff = [&](int16_t c, int16_t p, int16_t f, const QString& sub) {
        appels << QStringLiteral("Off(%1,%2,%3,%4)").arg(c).arg(p).arg(f).arg(sub);
        // The nested stops come back through this same hook, so the flag lets only the first one
        // raise them; without it they would be raised again on each pass.
        if (!imbrique) {
            imbrique = true;
            Amp3dj1_SoundStopped(0, 2);
            Amp3dj1_SoundStopped(1, 1); // another pipe is handled at once
        }
    };
    Amp3dj1_SoundStopped(0, 1);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("Off(0,0,1,FrmMain:Amp3dj1_SoundStopped)"),
                                   QStringLiteral("Off(2,1,1,FrmMain:Amp3dj1_SoundStopped)"),
                                   QStringLiteral("Off(1,0,2,FrmMain:Amp3dj1_SoundStopped)")}));
    EXPECT_EQ(Cel(1, K::Statut), QStringLiteral("17"));
    EXPECT_EQ(Cel(2, K::Statut), QStringLiteral("17"));
    EXPECT_TRUE(Cel(1, K::Contact).isEmpty());
    EXPECT_TRUE(Cel(2, K::Contact).isEmpty());
    appels.clear();
    // A stop that finds no cart must still release the pipe, or the next stop on pipe 0 would be
    // left waiting.
    Amp3dj1_SoundStopped(0, 3); // no cart: nothing, and the pipe is free again
    Amp3dj1_SoundStopped(0, 1);
    EXPECT_EQ(appels, QStringList{QStringLiteral("Off(0,0,1,FrmMain:Amp3dj1_SoundStopped)")});
}

// Each stop the player raises traces the handler's entry at once: the one that waits for the stop being
// handled, and one of a player that carries no cart's pipe (the pre-listen's), too.
TEST_F(SuiteTest, ChaqueArretTraceSonEntreeDesSonArrivee) {
    Cartouche(1, 0, 1, 3);
    Cartouche(2, 0, 2, 3);
    // Counts the lines that hold the handler's name alone, with leading blanks allowed, so that
    // other lines mentioning the name are left out.
    const auto entrees = [] {
        return TextesLog()
            .filter(QRegularExpression(QStringLiteral("^\\s*FrmMain:Amp3dj1_SoundStopped$")))
            .size();
    };
    QList<qsizetype> vues;
    bool imbrique = false;
    espions.surOff = [&](int16_t, int16_t, int16_t, const QString&) {
        // Three readings: 1 when the first cart leaves, 2 just after the nested stop has arrived
        // and been put aside, and still 2 when that stop is handled, since handling it adds no
        // second entry. The later stop on player 4 brings the total to 3.
        vues << entrees();
        if (imbrique) return;
        imbrique = true;
        Amp3dj1_SoundStopped(0, 2);
        vues << entrees();
    };
    TraceProcLog = true;
    ListeLog().Vide();
    Amp3dj1_SoundStopped(0, 1);
    Amp3dj1_SoundStopped(4, 1);
    TraceProcLog = false;
    EXPECT_EQ(vues, (QList<qsizetype>{1, 2, 2})) << "the second stop traced on its arrival, not when handled";
    EXPECT_EQ(entrees(), 3);
}

namespace {

// The parameter is the player version. The cart loops up to 1000 in a sound of 3000 whose end
// position is 2600, three distinct values that let a test tell which one was used.
class BoucleTest : public SuiteTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        Players();
        Cartouche(1, 0, 1, 3,
                  {{K::Loop, "1"}, {K::LoopEnd, "1000"}, {K::Duree, "3000"}, {K::EndPos, "2600"}});
        Player(0).ClearJournal();
    }
};

} // namespace

// While the option is on, the end of a pass must cause no player call. Once it is cleared, the
// same event plays the rest a single time, from the loop's end at 1000 to the full length of 3000.
TEST_P(BoucleTest, UneBoucleQuitteeJoueLaFinUneFoisAvecSesDeclencheurs) {
    const float version = GetParam();
    // The version the player reports and the one the program holds are set alike, so both sides
    // agree on which calls are available.
    Amp3dj::SetReportedVersion(version);
    VersionControleDirectX = version;
    Amp3dj1_RangeLoopDone(0, 1, 0);
    EXPECT_TRUE(Player(0).Journal().isEmpty()) << "the Loop option is on: the control goes on looping";
    Tableur().DefinitTextMatrix(1, K::Loop, QString());
    Amp3dj1_RangeLoopDone(0, 1, 0);
    const QStringList j = Player(0).Journal();
    EXPECT_TRUE(j.contains(QStringLiteral("PlaySoundRange(1, 1000, 3000)"))) << j.join('\n').toStdString();
    const bool volumes = version >= 5.0f;
    // From version 5.0 the volume is read and then set around the range, giving two calls and two
    // log lines; below it there are none.
    EXPECT_EQ(j.filter(QStringLiteral("StreamVolume")).size(), volumes ? 2 : 0);
    EXPECT_EQ(TextesLog().filter(QStringLiteral("PlaySoundRange: StreamVolume")).size(), volumes ? 2 : 0);
    EXPECT_EQ(TableTriggers[0][1][2], 0) << "nothing is loaded: the range fails and no trigger is set";
}

// One version on each side of the 5.0 limit.
INSTANTIATE_TEST_SUITE_P(Versions, BoucleTest, ::testing::Values(4.0f, 7.0f));

// Here a sound is really loaded and looping, so the range succeeds and the triggers can be set,
// unlike in the parameterised test. The cart has no Loop option, which makes the end of the pass
// count as leaving the loop.
TEST_F(SuiteTest, UneBoucleQuitteeSurUnFluxQuiJoue) {
    Players();
    const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 3.0));
    Cartouche(1, 0, 1, 3, {{K::LoopEnd, "1000"}, {K::Duree, "3000"}, {K::EndPos, "2600"}});
    ASSERT_TRUE(DirectXOutLoadSound(1, 0, 1, son, 0, 0, 0.0f, 0));
    ASSERT_EQ(Player(0).PlaySoundRangeLoop(1, 0, 1000, -1), 0);
    RendPlayers(300);
    // Emptied so that a value found afterwards can only come from the event. The 2580 expected
    // lies 20 before the end position of 2600, not near the full length of 3000.
    TableTriggers[0][1] = {};
    ListeLog().Vide();
    Amp3dj1_RangeLoopDone(0, 1, 0);
    EXPECT_EQ(TableTriggers[0][1][2], 2580) << "the triggers are set again";
    const QStringList log = TextesLog();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^PlaySoundRange: StreamVolume[GS]et: "))).size(),
              2)
        << log.join('\n').toStdString();
}
