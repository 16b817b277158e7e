/*
 * Checks the two waiting functions: WaitOnDuration, which lets a time pass, and
 * AttenteFinProcessusExterne, which waits for a process to end and returns its exit code. Most
 * tests run on a simulated clock that moves on at each yield, so long waits can be measured to the
 * exact millisecond. Simulated processes cover the limits and failures, and real child processes
 * then confirm the exit codes. Closing the program ends a plain wait early.
 */
#include "foundation/attente.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/processus_enfant.h"
#include "support/racine_temporaire.h"

#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class AttenteTest : public TestAvecRacine {
protected:
    int64_t Ecoule() const { return static_cast<int64_t>(Horloge_().tick) - debut_; }
    // The clock's value when the fixture is built. Ecoule measures from here, so in a test with
    // several waits it gives their total.
    int64_t debut_ = Horloge_().tick;
};

// The wait ends once the elapsed time is greater than the duration, not equal to it. With steps of
// 10 ms, 25 ends at 30, but 30 needs one more pass and ends at 40. For -5, the 0 ms elapsed is
// already greater, so no pass is made.
TEST_F(AttenteTest, WaitOnDurationEndsOnceMoreThanTheDurationHasPassed) {
    const struct {
        int32_t duree;
        int64_t ecoule; // with 10 ms a pass
    } cas[] = {{0, 10}, {25, 30}, {30, 40}, {-5, 0}, {15000, 15010}};
    for (const auto& c : cas) {
        const uint32_t avant = Horloge_().tick;
        WaitOnDuration(c.duree);
        EXPECT_EQ(static_cast<int64_t>(Horloge_().tick - avant), c.ecoule) << c.duree;
    }
}

TEST_F(AttenteTest, WaitOnDurationSurvivesTheTickCountWrapping) {
    // Six below the point where the 32-bit count returns to 0. Adding 110 gives 4294967400, less
    // 4294967296 is 104. Comparing against a precomputed end time would fail here; the unsigned
    // difference does not.
    Horloge_().tick = 4294967290u;
    WaitOnDuration(100);
    EXPECT_EQ(Horloge_().tick, 104u) << "110 ms later, across the wrap";
}

TEST_F(AttenteTest, WaitOnDurationKeepsTheEventsRunningAndStopsWhenTheProgramCloses) {
    int passages = 0;
    QTimer minuterie;
    minuterie.setInterval(0);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        // The timer can fire only if the wait runs the event loop. Its fifth timeout sets the
        // closing flag, and the count of exactly 5 shows that the wait stopped there.
        if (++passages == 5) ApplicationEnFermeture = true;
    });
    minuterie.start();
    WaitOnDuration(1000000);
    EXPECT_EQ(passages, 5);
    EXPECT_LT(Ecoule(), 1000);

    const uint32_t avant = Horloge_().tick;
    WaitOnDuration(500);
    EXPECT_EQ(Horloge_().tick, avant) << "closing: no pass at all";
}

TEST_F(AttenteTest, TheProcessWaitGivesTheExitCodeOfAnEndedProcess) {
    Processus_().codesSortie.insert(101, 3);
    EXPECT_EQ(AttenteFinProcessusExterne(101, 900000), 3);
    EXPECT_EQ(Ecoule(), 0);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(AttenteTest, TheProcessWaitGivesUpAtItsLimitWithTheStillRunningCode) {
    Processus_().enCours.insert(102, true);
    // The same strict comparison as the plain wait: 1000 ms is not yet past the limit, so it gives
    // up at 1010.
    EXPECT_EQ(AttenteFinProcessusExterne(102, 1000), CodeProcessusActif);
    EXPECT_EQ(Ecoule(), 1010);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(AttenteTest, TheProcessWaitWithoutALimitWaitsForTheEndWhileEventsRun) {
    // Each yield counts as 100 seconds, so the fifty passes go far beyond the 900000 ms limit used
    // elsewhere. Neither 0 nor -1 may be taken as a limit already reached.
    Horloge_().pasParCession = 100000;
    Processus_().enCours.insert(103, true);
    int passages = 0;
    QTimer minuterie;
    minuterie.setInterval(0);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (++passages == 50) {
            Processus_().enCours.insert(103, false);
            Processus_().codesSortie.insert(103, 7);
        }
    });
    minuterie.start();
    for (int32_t limite : {0, -1}) {
        passages = 0;
        // Marked as running again for each limit. The exit code of the first round is still
        // stored, so this also shows that the wait goes by the running state before it reads a
        // code.
        Processus_().enCours.insert(103, true);
        EXPECT_EQ(AttenteFinProcessusExterne(103, limite), 7) << limite;
        EXPECT_EQ(passages, 50);
    }
    EXPECT_GT(Ecoule(), 900000);
}

TEST_F(AttenteTest, AProcessThatCannotBeWatchedIsAFailureNotAnExitCodeOfZero) {
    EXPECT_EQ(AttenteFinProcessusExterne(999, 900000), CodeProcessusInconnu);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(
        ListeIncidents().Item(0).contains(QStringLiteral("Source:Lib_Systeme:AttenteFinProcessusExterne")));
    EXPECT_EQ(Ecoule(), 0);
}

// Real processes: this test program run again as the child.
class ProcessusReelTest : public AttenteTest {
protected:
    void SetUp() override {
        AttenteTest::SetUp();
        InstalleProcessus(&reel);
    }
    void TearDown() override {
        // The simulated processes go back in before reel, a member of this fixture, is destroyed;
        // otherwise the installed pointer would outlive its object.
        InstalleProcessus(&Processus_());
        AttenteTest::TearDown();
    }
    ProcessusSysteme reel;
};

TEST_F(ProcessusReelTest, AChildStartedAndWaitedForGivesItsExitCode) {
    const int64_t id =
        LanceEnfant(reel, QStringLiteral("Enfant.SortAvecLeCodeDemande"), {{"ZQ3_CODE_SORTIE", "42"}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(AttenteFinProcessusExterne(id, 0), 42);
    // Once an ended child's code has been collected, the system forgets the process, so a second
    // wait finds nothing to watch.
    EXPECT_EQ(AttenteFinProcessusExterne(id, 0), CodeProcessusInconnu) << "its code is read once";
}

TEST_F(ProcessusReelTest, AChildStillRunningAtTheLimitGivesTheStillRunningCodeAndAKilledOneNoCode) {
    const int64_t id = reel.Lance(QStringLiteral("sleep"), {QStringLiteral("60")}, QString());
    ASSERT_GT(id, 0);
    EXPECT_EQ(AttenteFinProcessusExterne(id, 1000), CodeProcessusActif);
    EXPECT_TRUE(reel.EnCours(id));
    ::kill(static_cast<pid_t>(id), SIGKILL);
    // A process ended by a signal has no exit code of its own, so the result is the unknown code
    // and not a number that could pass for one.
    EXPECT_EQ(AttenteFinProcessusExterne(id, 0), CodeProcessusInconnu);
    EXPECT_FALSE(reel.EnCours(id));
}

TEST_F(ProcessusReelTest, AProgramThatDoesNotExistIsNotStarted) {
    EXPECT_EQ(reel.Lance(QStringLiteral("/nonexistent/ZQ3_Rien"), {}, QString()), -1);
}

// Run as the child of the test above, which passes the wanted code in the environment. In an
// ordinary run the variable is absent and the test is skipped.
TEST(Enfant, SortAvecLeCodeDemande) {
    if (!qEnvironmentVariableIsSet("ZQ3_CODE_SORTIE")) GTEST_SKIP() << "run as a child only";
    // _Exit does not promise to flush open streams, so this is done first. It also ends the
    // process at once, so the exit code is the requested one and not the test runner's result.
    std::fflush(nullptr);
    std::_Exit(qEnvironmentVariableIntValue("ZQ3_CODE_SORTIE"));
}

} // namespace
