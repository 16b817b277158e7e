// The yield of a wait for a time or an event: the rest it asks for (until its time, the heartbeat's
// next tick or an event), and, on the real clock, a main thread that sleeps while it waits. The work left
// for when the program is idle: never run inside an operation's yields nor in a loop of its own, one
// piece a turn of the idle loop, and no turning of a wait while it waits.

#include "foundation/cession.h"
#include "foundation/seams_reels.h"
#include "foundation/systeme_info.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

class CessionTest : public TestAvecRacine {
protected:
    void TearDown() override {
        RetireBattement();
        InstalleHorloge(&Horloge_());
        TestAvecRacine::TearDown();
    }
};

struct CasRepos {
    const char* nom;
    std::optional<int> battementIlYA; // ms since the heartbeat's last tick; none: no heartbeat
    int64_t echeance;                 // ms from now
    QList<int32_t> repos;             // the rests asked for
    int battements;                   // heartbeat ticks run by the yield
};

class ReposCession : public CessionTest, public ::testing::WithParamInterface<CasRepos> {};

TEST_P(ReposCession, LeReposVaJusquALEcheanceOuAuProchainBattement) {
    const CasRepos& c = GetParam();
    HorlogeFactice& h = Horloge_();
    int battements = 0;
    if (c.battementIlYA) {
        EnregistreBattement([&] { ++battements; }, 100);
        h.Avance(*c.battementIlYA);
    }
    bool evenement = false;
    QObject cible;
    QMetaObject::invokeMethod(
        &cible, [&] { evenement = true; }, Qt::QueuedConnection);
    const int64_t cessions = NombreCessions();
    CedeJusqua(TickCession() + c.echeance);
    EXPECT_EQ(h.repos, c.repos);
    EXPECT_EQ(battements, c.battements);
    EXPECT_TRUE(evenement) << "the pending events run in every case";
    EXPECT_EQ(NombreCessions(), cessions + 1);
    EXPECT_EQ(h.cessions, 1) << "one yield, its time moved on once";
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ReposCession,
    ::testing::Values(CasRepos{"SansBattementJusquALEcheance", std::nullopt, 150, {150}, 0},
                      CasRepos{"EcheancePasseeAucunRepos", std::nullopt, -5, {}, 0},
                      CasRepos{"EcheanceAtteinteAucunRepos", std::nullopt, 0, {}, 0},
                      CasRepos{"LeBattementProcheRaccourcitLeRepos", 30, 500, {70}, 0},
                      CasRepos{"LEcheanceAvantLeBattement", 30, 40, {40}, 0},
                      // The tick moves the clock 10 ms on: the heartbeat is due at the yield's end.
                      CasRepos{"BattementPresqueDuPasDeReposEtIlTourne", 95, 500, {5}, 1},
                      CasRepos{"BattementDuAucunReposEtIlTourne", 100, 500, {}, 1},
                      CasRepos{"UnLongReposEstBorne", std::nullopt, 3600000, {1000}, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// A wait inside the heartbeat at its deepest nesting cannot run a tick: it must not wake for one it
// cannot run, or it would turn at full speed until its own end.
TEST_F(CessionTest, UneAttenteAuFondDuBattementNeSeReveillePasPourLui) {
    HorlogeFactice& h = Horloge_();
    int niveau = 0;
    EnregistreBattement(
        [&] {
            if (++niveau < 3) {
                ExecuteBattement();
                return;
            }
            h.Avance(250); // the tick is long overdue, and cannot run this deep
            CedeJusqua(TickCession() + 50);
        },
        100);
    h.Avance(100);
    ExecuteBattement();
    EXPECT_EQ(niveau, 3);
    EXPECT_EQ(h.repos, QList<int32_t>{50});
}

// Which state the kernel gives a thread of this process: 'S' while it sleeps, 'R' while it runs.
char EtatFil(pid_t fil) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(fil));
    if (!stat.open(QIODevice::ReadOnly)) return '?';
    const QByteArray texte = stat.readAll();
    const qsizetype fin = texte.lastIndexOf(')');
    return fin >= 0 && fin + 2 < texte.size() ? texte[fin + 2] : '?';
}

// On the real clock: while a wait has nothing to do, the main thread sleeps (a watcher reads its state
// from the kernel many times in a row), and an event sent from another thread wakes it.
TEST_F(CessionTest, SurLHorlogeReelleLeFilPrincipalDortEtUnEvenementLeReveille) {
    HorlogeSysteme reelle;
    InstalleHorloge(&reelle);
    const pid_t principal = ::getpid(); // the test program's main thread
    std::atomic<int> endormiDeSuite{0};
    std::atomic<bool> vuEndormi{false};
    QObject cible;
    bool reveille = false;
    std::thread veilleur([&] {
        for (int i = 0; i < 20000 && !vuEndormi; ++i) {
            if (EtatFil(principal) == 'S') {
                if (++endormiDeSuite >= 20) vuEndormi = true;
            } else {
                endormiDeSuite = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QMetaObject::invokeMethod(
            &cible, [&] { reveille = true; }, Qt::QueuedConnection);
    });
    while (!reveille)
        CedeJusqua(GetTickCount64() + 3600000);
    veilleur.join();
    EXPECT_TRUE(vuEndormi) << "the main thread never slept through its wait";
}

// With nothing to wake it, a short wait on the real clock ends at its time in a few passes.
TEST_F(CessionTest, SurLHorlogeReelleUneAttenteFinitASonHeureEnPeuDePasses) {
    HorlogeSysteme reelle;
    InstalleHorloge(&reelle);
    const int64_t fin = GetTickCount64() + 30;
    int passes = 0;
    while (GetTickCount64() < fin && passes < 1000000) {
        CedeJusqua(fin);
        ++passes;
    }
    EXPECT_GE(GetTickCount64(), fin);
    // A turning loop passes thousands of times in 30 ms; a sleeping one once, or a few times when
    // an event of the application came meanwhile.
    EXPECT_LE(passes, 10);
}

// The event loop of the program's main, run until the work quits it; a bound ends a failing test.
bool TourneBoucle(QEventLoop& boucle) {
    bool borne = false;
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, &boucle, [&] {
        borne = true;
        boucle.quit();
    });
    garde.start(30000);
    boucle.exec();
    return !borne;
}

TEST_F(CessionTest, IdleWorkWaitsForTheOperationsYieldsToEndThenRunsInTheIdleLoop) {
    QStringList faits;
    AuRepos([&] { faits << "1"; });
    // An operation that yields, as a search or a start's spacing does: the other events run there,
    // the idle work does not.
    bool evenement = false;
    QObject cible;
    QMetaObject::invokeMethod(
        &cible, [&] { evenement = true; }, Qt::QueuedConnection);
    for (int i = 0; i < 20; ++i) {
        Cede();
        CedeJusqua(TickCession() + 50);
    }
    EXPECT_TRUE(evenement);
    EXPECT_TRUE(faits.isEmpty()) << "run inside the operation's yields";
    // Work given inside a yield waits the same.
    QMetaObject::invokeMethod(
        &cible, [&] { AuRepos([&] { faits << "2"; }); }, Qt::QueuedConnection);
    Cede();
    Cede();
    EXPECT_TRUE(faits.isEmpty());

    // The operation over, the main loop idle: each piece in turn.
    QEventLoop boucle;
    AuRepos([&] {
        faits << "3";
        boucle.quit();
    });
    ASSERT_TRUE(TourneBoucle(boucle)) << faits.join(u',').toStdString();
    EXPECT_EQ(faits, QStringList({"1", "2", "3"}));
}

TEST_F(CessionTest, IdleWorkRunsOnePieceATurnWithTheEventsThatCameBetween) {
    QStringList faits;
    QObject cible;
    AuRepos([&] {
        faits << "premier";
        QMetaObject::invokeMethod(
            &cible, [&] { faits << "evenement"; }, Qt::QueuedConnection);
    });
    AuRepos([&] { faits << "second"; });
    for (int i = 0; i < 20 && faits.size() < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(faits, QStringList({"premier", "evenement", "second"}));
}

// Work left for the window's first drawing waits for it, idle turns or not; then it runs as idle work,
// and work given afterwards goes to the idle loop at once.
TEST_F(CessionTest, WorkLeftForTheFirstDrawingWaitsForItThenRunsInTheIdleLoop) {
    ReinitialisePremierAffichage();
    QStringList faits;
    ApresPremierAffichage([&] { faits << "1"; });
    ApresPremierAffichage([&] { faits << "2"; });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(faits.isEmpty()) << "run before the window was drawn";
    EXPECT_EQ(TravauxApresPremierAffichage(), 2);
    PremierAffichageFait();
    EXPECT_EQ(TravauxApresPremierAffichage(), 0);
    EXPECT_TRUE(faits.isEmpty()) << "run at once, not in the idle loop";
    QEventLoop boucle;
    ApresPremierAffichage([&] {
        faits << "3";
        boucle.quit();
    });
    ASSERT_TRUE(TourneBoucle(boucle)) << faits.join(u',').toStdString();
    EXPECT_EQ(faits, QStringList({"1", "2", "3"}));
    ReinitialisePremierAffichage();
}

// A message box, a menu or a drag runs a loop of its own inside the main loop: the operator is at work.
TEST_F(CessionTest, IdleWorkWaitsWhileALoopOfItsOwnRunsInsideTheMainLoop) {
    QEventLoop principale;
    QStringList faits;
    QObject cible;
    // In the main loop: a box's loop, which ends after many turns of its own.
    QMetaObject::invokeMethod(
        &cible,
        [&] {
            AuRepos([&] {
                faits << "repos";
                principale.quit();
            });
            QEventLoop boite;
            int tours = 0;
            std::function<void()> tour = [&] {
                if (++tours == 50) {
                    faits << "boite fermee";
                    boite.quit();
                    return;
                }
                QMetaObject::invokeMethod(&cible, tour, Qt::QueuedConnection);
            };
            QMetaObject::invokeMethod(&cible, tour, Qt::QueuedConnection);
            boite.exec();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(TourneBoucle(principale)) << faits.join(u',').toStdString();
    EXPECT_EQ(faits, QStringList({"boite fermee", "repos"}));
}

// Idle work pending never turns a wait into a spin: the wait still sleeps until its time.
TEST_F(CessionTest, IdleWorkPendingLeavesAWaitOnTheRealClockAtAFewPasses) {
    HorlogeSysteme reelle;
    InstalleHorloge(&reelle);
    bool fait = false;
    AuRepos([&] { fait = true; });
    const int64_t fin = GetTickCount64() + 30;
    int passes = 0;
    while (GetTickCount64() < fin && passes < 1000000) {
        CedeJusqua(fin);
        ++passes;
    }
    EXPECT_LE(passes, 10);
    EXPECT_FALSE(fait);
    QEventLoop boucle;
    AuRepos([&] { boucle.quit(); });
    ASSERT_TRUE(TourneBoucle(boucle));
    EXPECT_TRUE(fait);
}

} // namespace
