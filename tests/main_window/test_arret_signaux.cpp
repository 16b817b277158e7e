// The end on the signals Linux stops a program with. In this process: each of SIGTERM, SIGINT and
// SIGHUP raises the quit flag on the main thread without a question, with a log line that names it, and
// the handlers found before are put back afterwards. In a child of this test program: a second signal
// ends the process at once, whether the first one has reached the main thread or not. The real program
// on the demo station, as a child: SIGTERM makes it announce its 32 carts "Empty" to a status peer and
// keep its log to the last line; killed outright, it keeps a line that had waited a second.

#include "foundation/log_lignes.h"
#include "main_window/arret_signaux.h"
#include "main_window/programme_enfant.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QProcess>
#include <QSet>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <unistd.h>

namespace {

// A signal's handler as the process has it now.
void (*Gestionnaire(int numero))(int) {
    struct sigaction actuelle {};
    ::sigaction(numero, nullptr, &actuelle);
    return actuelle.sa_handler;
}

class ArretSignauxTest : public TestAvecRacine, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
};

// The signal's disposition as the test found it, put back at its end.
class DispositionGardee {
public:
    explicit DispositionGardee(int numero) : numero_(numero) { ::sigaction(numero, nullptr, &avant_); }
    ~DispositionGardee() { ::sigaction(numero_, &avant_, nullptr); }

private:
    int numero_;
    struct sigaction avant_ {};
};

TEST_P(ArretSignauxTest, TheSignalRaisesTheQuitFlagOnTheMainThreadWithoutAQuestion) {
    const int numero = GetParam();
    const DispositionGardee gardee(numero);
    std::signal(numero, SIG_DFL);
    const auto avant = Gestionnaire(numero);
    {
        const ArretSurSignaux arret;
        EXPECT_NE(Gestionnaire(numero), avant);
        ASSERT_EQ(::kill(::getpid(), numero), 0);
        // The handler itself only wrote to the pipe: the end waits for the event loop.
        EXPECT_FALSE(QuitterDemande);
        ASSERT_TRUE(Jusqua([] { return QuitterDemande; }));
        EXPECT_TRUE(Dialogues_().questions.isEmpty());
        EXPECT_EQ(
            TextesLog().filter(QStringLiteral("Application closed by signal ") + NomSignal(numero)).size(), 1)
            << TextesLog().join('\n').toStdString();
    }
    EXPECT_EQ(Gestionnaire(numero), avant);
}

TEST_P(ArretSignauxTest, ASignalTheProgramWasStartedWithoutStaysIgnored) {
    const int numero = GetParam();
    const DispositionGardee gardee(numero);
    std::signal(numero, SIG_IGN);
    const ArretSurSignaux arret;
    EXPECT_EQ(Gestionnaire(numero), SIG_IGN);
    ASSERT_EQ(::kill(::getpid(), numero), 0);
    Vide();
    EXPECT_FALSE(QuitterDemande);
}

INSTANTIATE_TEST_SUITE_P(Signaux, ArretSignauxTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return NomSignal(info.param).toStdString(); });

// Run only as the child of the test below: the first signal, then (in "pendant") its arrival on the main
// thread, then a second one, which must not return.
TEST(ArretSignauxEnfant, SecondSignal) {
    const QByteArray mode = qgetenv("ZQ3_ARRET_ENFANT");
    if (mode.isEmpty()) GTEST_SKIP() << "child of ArretSecondSignalTest only";
    const ArretSurSignaux arret;
    std::raise(SIGTERM);
    if (mode == "pendant" && !Jusqua([] { return QuitterDemande; })) std::_Exit(4);
    std::raise(SIGTERM);
    std::_Exit(3);
}

class ArretSecondSignalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ArretSecondSignalTest, ASecondSignalEndsTheProcessAtOnce) {
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ3_ARRET_ENFANT"), QString::fromLatin1(GetParam()));
    // The child runs its one test whatever slice of the tests this process runs.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ArretSignauxEnfant.SecondSignal")});
    ASSERT_TRUE(enfant.waitForFinished(120000));
    EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit) << "exit code " << enfant.exitCode();
    EXPECT_EQ(enfant.exitCode(), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Moments, ArretSecondSignalTest, ::testing::Values("avant", "pendant"));

TEST_F(ProgrammeEnfantTest, SigtermAnnouncesEveryCartEmptyAndKeepsTheLogToItsLastLine) {
    Lance();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGTERM), 0);
    ASSERT_TRUE(Fini());
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);

    // The start announces every cart empty as it makes the wall, then its bank's carts loaded; the end
    // announces every cart empty again, last.
    ASSERT_TRUE(Jusqua([&] { return CartesVides(statut.Textes(), nullptr).size() >= 64; }, 120000))
        << statut.Textes().join('\n').toStdString();
    Vide();
    const QStringList textes = statut.Textes();
    EXPECT_EQ(CartesVides(textes.mid(0, 32), nullptr).size(), 32);
    QStringList autres;
    const QStringList cartes = CartesVides(textes.mid(textes.size() - 32), &autres);
    EXPECT_EQ(autres, QStringList{});
    EXPECT_EQ(cartes.size(), 32);
    EXPECT_EQ(QSet<QString>(cartes.begin(), cartes.end()).size(), 32);

    QStringList lignes = Log().split(QStringLiteral("\r\n"));
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.last().isEmpty()) << "the file ends with a whole line";
    lignes.removeLast();
    EXPECT_EQ(lignes.filter(QStringLiteral("Application closed by signal SIGTERM")).size(), 1);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.last().endsWith(QStringLiteral("Unload_FrmSetup: End")))
        << lignes.last().toStdString();
}

TEST_F(ProgrammeEnfantTest, KilledOutrightItKeepsTheLinesLoggedASecondBefore) {
    Lance();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGKILL), 0);
    ASSERT_TRUE(Fini());
    EXPECT_EQ(programme.exitStatus(), QProcess::CrashExit);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Form_Load: End")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n")));
}

} // namespace
