/*
 * Checks that one copy of the program runs at a time, and how it ends or restarts. A lock file in
 * the runtime folder marks the running copy; TesterPrevInstance tries it, waits if told to, tries
 * again and shows a message if it is still held. Most tests play the other copy with a QLockFile
 * in the same process and count time on the fake clock. DeuxCopiesTest starts this test program
 * again as a child, choosing one of the two Copie tests at the end, and talks to it through
 * environment variables and a report file.
 */
#include "foundation/attente.h"
#include "foundation/fenetres.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/processus_enfant.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

const QString MessageInstance =
    QStringLiteral("Application encore chargée en mémoire.\r\n\r\n"
                   "Veuillez la quitter avant de relancer une autre instance de cette application.");

// Each test has a runtime folder of its own, so that tests running side by side never share the lock.
class InstanceTest : public TestAvecRacine {
protected:
    // An XDG runtime folder must be open to its owner alone, so the permissions are narrowed
    // before the variable names it. The lock's path follows this variable, which has to be set
    // before a test asks for the lock.
    void SetUp() override {
        TestAvecRacine::SetUp();
        execution = racine.Racine() + QStringLiteral("/run");
        QDir().mkpath(execution);
        QFile::setPermissions(execution,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", execution.toUtf8());
    }
    // Time passed on the fake clock since the fixture was built, not real time, so exact values
    // can be expected.
    int64_t Ecoule() const { return static_cast<int64_t>(Horloge_().tick) - debut_; }
    QStringList Messages() const {
        QStringList sortie;
        for (const auto& q : Dialogues_().questions)
            sortie << q.texte;
        return sortie;
    }
    QString execution;
    int64_t debut_ = Horloge_().tick;
};

TEST_F(InstanceTest, TheLockIsNamedAfterTheProgramsMutex) {
    EXPECT_EQ(FichierVerrouInstance(), execution + QStringLiteral("/Velmora 3.4.lock"));
    EXPECT_TRUE(PrendVerrouInstance());
    EXPECT_TRUE(QFile::exists(FichierVerrouInstance()));
    EXPECT_TRUE(PrendVerrouInstance()) << "taken once for the run";
    LibereVerrouInstance();
    EXPECT_FALSE(QFile::exists(FichierVerrouInstance()));
}

TEST_F(InstanceTest, AloneTheProgramStartsAtOnce) {
    EXPECT_TRUE(TesterPrevInstance(15000));
    EXPECT_EQ(Ecoule(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(InstanceTest, AnotherCopyWithAWaitOfZeroIsToldAtOnce) {
    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Velmora Rotalier"));
    DefinitFenetrePrincipale(&principale);
    // A second QLockFile object on the same path is refused even within one process, so this one
    // can stand for the other copy.
    QLockFile autre(FichierVerrouInstance());
    ASSERT_TRUE(autre.tryLock(0));
    EXPECT_FALSE(TesterPrevInstance(0));
    EXPECT_EQ(Ecoule(), 0);
    ASSERT_EQ(Messages(), QStringList{MessageInstance});
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Critique);
    EXPECT_EQ(Dialogues_().questions[0].titre, QStringLiteral("Velmora Rotalier"));
    DefinitFenetrePrincipale(nullptr);
}

TEST_F(InstanceTest, AnotherCopyStillThereAfterTheWaitIsTold) {
    QLockFile autre(FichierVerrouInstance());
    ASSERT_TRUE(autre.tryLock(0));
    EXPECT_FALSE(TesterPrevInstance(15000));
    // The clock stops one small step beyond the 15000 asked for, and the message comes only after
    // that.
    EXPECT_EQ(Ecoule(), 15010);
    EXPECT_EQ(Messages(), QStringList{MessageInstance});
}

TEST_F(InstanceTest, AnotherCopyThatEndsDuringTheWaitLetsTheProgramStart) {
    auto autre = std::make_unique<QLockFile>(FichierVerrouInstance());
    ASSERT_TRUE(autre->tryLock(0));
    int passages = 0;
    QTimer minuterie;
    minuterie.setInterval(0);
    // With an interval of 0 the timer fires whenever events are handled during the wait. The
    // twentieth firing destroys the QLockFile, which releases the lock halfway through; the start
    // is still granted only when the full wait is over.
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (++passages == 20) autre.reset();
    });
    minuterie.start();
    EXPECT_TRUE(TesterPrevInstance(15000));
    EXPECT_EQ(Ecoule(), 15010) << "the whole wait, then the test again";
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(InstanceTest, TheEndWritesTheLogAndEndsAtOnceAsAFailedRun) {
    LogActif = true;
    DossierLog = QStringLiteral("C:\\Logs\\");
    racine.CreeDossier("C:\\Logs");
    TraceLog(-1, -1, -1, QStringLiteral("dernière ligne"), false, false);
    ASSERT_TRUE(PrendVerrouInstance());
    ApplicationTerminate(false);
    // The fake process records the exit code instead of ending the test, so what was done before
    // the end can be checked below.
    EXPECT_EQ(Processus_().fins, QList<int32_t>{CodeSortieEchec});
    // Only the unaccented start of the word is searched, so the check does not depend on how the
    // log encodes the accent.
    EXPECT_TRUE(QString::fromLatin1(racine.LitFichier("C:\\Logs\\20161226.Log")).contains("derni"));
    EXPECT_EQ(ListeLog().NbItems(), 0);
    EXPECT_FALSE(QFile::exists(FichierVerrouInstance())) << "the lock is given back";
    EXPECT_EQ(Processus_().redemarrages, 0);
}

TEST_F(InstanceTest, TheRestartWritesTheAutostartEntryThenAsksTheSystem) {
    // Places the configuration folder inside the temporary root's C drive, so the autostart entry
    // can be read back through a C:\config path and the user's own settings stay untouched.
    qputenv("XDG_CONFIG_HOME", (racine.Racine() + QStringLiteral("/C/config")).toUtf8());
    LogActif = true;
    DefinitSourceTemporisationRedemarrage([] { return QStringLiteral("10000"); });
    ApplicationTerminate(true);
    EXPECT_EQ(TextesLog(),
              QStringList({"===================", "Reboot the Computer", "==================="}));
    EXPECT_TRUE(
        racine.LitFichier("C:\\config\\autostart\\Velmora - Rotalier.desktop").contains(" /Wait=10000\n"));
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_TRUE(Processus_().fins.isEmpty()) << "the caller ends the program";
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(InstanceTest, TheRestartDelayDefaultsToTenSecondsAndIsKeptInRange) {
    qputenv("XDG_CONFIG_HOME", (racine.Racine() + QStringLiteral("/C/config")).toUtf8());
    const QString entree = QStringLiteral("C:\\config\\autostart\\Velmora - Rotalier.desktop");
    ApplicationTerminate(true);
    EXPECT_TRUE(racine.LitFichier(entree).contains(" /Wait=10000\n"));
    // This text gives less than the lower bound, so the entry carries 1000 rather than the default
    // 10000. The second call also replaces the entry written by the first.
    DefinitSourceTemporisationRedemarrage([] { return QStringLiteral("300 s"); });
    ApplicationTerminate(true);
    EXPECT_TRUE(racine.LitFichier(entree).contains(" /Wait=1000\n"));
}

TEST_F(InstanceTest, ARefusedRestartIsAnIncidentAndTheCallerGoesOn) {
    Processus_().reussite = false;
    EXPECT_FALSE(ShutdownWindows(EWX_REBOOT));
    ApplicationTerminate(true);
    // One request comes from the direct call and one from ApplicationTerminate. Each refusal adds
    // its own incident, and the program is not ended in either case.
    EXPECT_EQ(Processus_().redemarrages, 2);
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_TRUE(
        ListeIncidents().Item(0).endsWith("Err: ShutdownWindows: the system refused to restart (flags 2)"));
    EXPECT_TRUE(Processus_().fins.isEmpty());
    Processus_().reussite = true;
    EXPECT_TRUE(ShutdownWindows(EWX_REBOOT));
}

// Two real copies: this test program started again as the second copy, its clock moving 5 s a pass.
class DeuxCopiesTest : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        // The real process object takes the fake's place, because these tests need children that
        // truly run and die.
        InstalleProcessus(&reel);
        rapport = racine.Racine() + QStringLiteral("/rapport.txt");
    }
    void TearDown() override {
        // The fake is put back first, since reel is a member and is destroyed with the fixture.
        InstalleProcessus(&Processus_());
        InstanceTest::TearDown();
    }
    // Runs the second copy to its end; its report.
    QString SecondeCopie() {
        // Removes an earlier report, so that a child that writes nothing cannot pass on the
        // strength of an old one.
        QFile::remove(rapport);
        // The report variable does two jobs: it tells the child test to run instead of skipping,
        // and it says where to write. The runtime folder is passed as well, so that both copies
        // look at the same lock.
        const int64_t id =
            LanceEnfant(reel, QStringLiteral("Copie.SecondeInstance"),
                        {{"ZQ3_SECONDE_COPIE", rapport.toUtf8()}, {"XDG_RUNTIME_DIR", execution.toUtf8()}});
        EXPECT_GT(id, 0);
        // A gtest run without failures exits with 0, so a failed assertion in the child shows up
        // here too.
        EXPECT_EQ(AttenteFinProcessusExterne(id, 0), 0);
        QFile f(rapport);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no report>");
    }
    ProcessusSysteme reel;
    QString rapport;
};

TEST_F(DeuxCopiesTest, TheSecondCopyWaitsThenGivesUpWhileTheFirstRuns) {
    ASSERT_TRUE(PrendVerrouInstance());
    // The child's clock moves 5000 a pass, so its wait of 15000 ends one step beyond, at 20000.
    EXPECT_EQ(SecondeCopie(), QStringLiteral("demarre=0\nattendu=20000\nmessage=") + MessageInstance);
}

TEST_F(DeuxCopiesTest, TheSecondCopyStartsOnceTheFirstHasEnded) {
    ASSERT_TRUE(PrendVerrouInstance());
    LibereVerrouInstance();
    EXPECT_EQ(SecondeCopie(), QStringLiteral("demarre=1\nattendu=0\nmessage="));
}

TEST_F(DeuxCopiesTest, ALockLeftByACopyThatDiedIsTakenOver) {
    const int64_t id =
        LanceEnfant(reel, QStringLiteral("Copie.TientLeVerrou"),
                    {{"ZQ3_TIENT_VERROU", rapport.toUtf8()}, {"XDG_RUNTIME_DIR", execution.toUtf8()}});
    ASSERT_GT(id, 0);
    // The child says when it holds the lock; this wait is for that event, not for a length of time.
    for (int essai = 0; essai < 3000 && !QFile::exists(rapport); ++essai)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(rapport));
    // While the child lives its lock is respected, which shows that the later takeover is due to
    // its death.
    EXPECT_FALSE(PrendVerrouInstance());
    ::kill(static_cast<pid_t>(id), SIGKILL);
    // A process killed by a signal has no exit code of its own, hence the unknown code. The wait
    // comes before the lock is tried again because a lock counts as abandoned only when its
    // owner's process is gone.
    EXPECT_EQ(AttenteFinProcessusExterne(id, 0), CodeProcessusInconnu);
    EXPECT_TRUE(QFile::exists(FichierVerrouInstance())) << "the dead copy left its lock";
    const uint32_t avant = Horloge_().tick;
    EXPECT_TRUE(TesterPrevInstance(15000));
    EXPECT_EQ(Horloge_().tick, avant) << "taken over at once";
}

TEST(Copie, SecondeInstance) {
    const QString rapport = qEnvironmentVariable("ZQ3_SECONDE_COPIE");
    if (rapport.isEmpty()) GTEST_SKIP() << "run as a child only";
    // Large steps let the fake wait finish in a few passes, so the parent is not held up for 15
    // real seconds.
    Horloge_().pasParCession = 5000;
    const uint32_t debut = Horloge_().tick;
    const bool demarre = TesterPrevInstance(15000);
    QStringList messages;
    for (const auto& q : Dialogues_().questions)
        messages << q.texte;
    // The report is written last, from values already gathered, and without text mode, so the
    // message's line endings reach the parent unchanged.
    QFile f(rapport);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("demarre=%1\nattendu=%2\nmessage=%3")
                .arg(demarre ? 1 : 0)
                .arg(Horloge_().tick - debut)
                .arg(messages.join(u'|'))
                .toUtf8());
}

TEST(Copie, TientLeVerrou) {
    const QString rapport = qEnvironmentVariable("ZQ3_TIENT_VERROU");
    if (rapport.isEmpty()) GTEST_SKIP() << "run as a child only";
    ASSERT_TRUE(PrendVerrouInstance());
    // Creating the empty file is the signal the parent polls for, so it must come after the lock
    // is taken.
    QFile(rapport).open(QIODevice::WriteOnly);
    // Held until the test kills this copy.
    QThread::sleep(120);
}

} // namespace
