// The exit code a service manager reads: 1 when a run failed, 0 after an orderly end. The real program
// on the demo station, on an X11 screen that openbox manages, worked with xdotool's keys as an operator
// works it: "Quitter" answered Yes ends with 0; the call entry's box met by the operator's own key while
// the catalogue server is stopped waits for its answer, and Abort ends with 1; a start whose database
// cannot be found and is not looked for ends with 1. A restart the system refuses (this test program
// as a child, its restart seam refusing, on a fake clock past five minutes without a pointer movement)
// ends with 1. (A stop signal ends with 0: test_arret_signaux.cpp.)

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "main_window/pointeur_factice.h"
#include "main_window/programme_x11.h"
#include "main_window/station_chargement.h"
#include "main_window/timer_listes.h"
#include "network/pair_udp.h"
#include "platform/recordmanager/record_manager.h"
#include "station/donnees_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/journaux_test.h"
#include "support/lignes_log.h"
#include "support/serveur_pg.h"
#include "support/sous_x11.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Set by a parent for its child: which end the child's run takes.
constexpr const char* VarFin = "ZQ3_FIN_ENFANT";
// The tests' server a child uses when its parent started one; without it a child starts its own, which
// it may stop.
constexpr const char* VarServeurParent = "ZQ3_SERVEUR_PG_ESSAI";

// The parent's variable left out while a child starts, so that the child makes (and may stop) its
// own server.
class SansServeurDuParent {
public:
    SansServeurDuParent() : valeur_(qgetenv(VarServeurParent)) { qunsetenv(VarServeurParent); }
    ~SansServeurDuParent() {
        if (!valeur_.isEmpty()) qputenv(VarServeurParent, valeur_);
    }
    SansServeurDuParent(const SansServeurDuParent&) = delete;
    SansServeurDuParent& operator=(const SansServeurDuParent&) = delete;

private:
    QByteArray valeur_;
};

// ---- The real program on an X11 screen -------------------------------------------------------------

class ProgrammeX11 : public ProgrammeSousX11 {
protected:
    void SetUp() override {
        if (EnfantSousX11() &&
            QString(::testing::UnitTest::GetInstance()->current_test_info()->name()).contains("Abort")) {
            ASSERT_TRUE(ServeurPgPret());
            optionsDemo << QStringLiteral("--catalogue-serveur") << ServeurPgEssai::Partage().ConnexionTcp();
        }
        ProgrammeSousX11::SetUp();
    }
    void TearDown() override {
        if (arrete) {
            EXPECT_TRUE(ServeurPgEssai::Partage().Redemarre());
        }
        ProgrammeSousX11::TearDown();
    }

    bool arrete = false;
};

TEST_F(ProgrammeX11, QuitterAnsweredYesEndsWithZero) {
    Lance();
    const QString principale = Principale();
    ASSERT_FALSE(principale.isEmpty()) << Log().right(3000).toStdString();
    ASSERT_TRUE(QuitteParOui()) << "the question: Yes";
    EXPECT_EQ(Fin(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("---------- Form_Unload: End")));
}

TEST_F(ProgrammeX11, AbortInTheBoxTheOperatorsKeyMetEndsWithOne) {
    Lance();
    const QString principale = Principale();
    ASSERT_FALSE(principale.isEmpty()) << Log().right(3000).toStdString();
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    arrete = true;
    // Ctrl+F5 reloads the lists from the catalogue: the operator's own key meets the lost server.
    Xdotool({"key", "--clearmodifiers", "ctrl+F5"});
    ASSERT_TRUE(RepondBoite(QStringLiteral("Return"))) << "the box: Abort, its first button";
    EXPECT_EQ(Fin(), CodeSortieEchec);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Network Pervasive errors |Err: 31")))
        << log.right(3000).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Box not waited for"))) << "the operator's box waited for him";
    EXPECT_FALSE(log.contains(QStringLiteral("Reboot the Computer")));
}

TEST_F(ProgrammeX11, AStartWhoseDatabaseIsNotLookedForEndsWithOne) {
    const QString base = racine.Natif(StationDemo::DossierDonnees + QStringLiteral("FRAD000.bt6"));
    ASSERT_TRUE(QFile::remove(base)) << base.toStdString();
    Lance();
    // "Impossible de trouver la base de données ...": Cancel, the box's escape.
    ASSERT_TRUE(RepondBoite(QStringLiteral("Escape"))) << Log().right(3000).toStdString();
    EXPECT_EQ(Fin(), CodeSortieEchec) << Fenetres().join(u' ').toStdString() << '\n'
                                      << Log().right(3000).toStdString();
    EXPECT_FALSE(Log().contains(QStringLiteral("Form_Load: End")));
}

TEST(CodesSortieX11, TheRealProgramsEnds) {
    const SansServeurDuParent propre;
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("ProgrammeX11.*"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
    EXPECT_EQ(resultat->sortie.count(QStringLiteral("[       OK ]")), 3) << resultat->sortie.toStdString();
}

// ---- A restart the system refuses ------------------------------------------------------------------

// The restart seam refuses, and the end is the process's own, at once.
class ProcessusSortant : public ProcessusFactice {
public:
    bool RedemarreSysteme() override {
        ++redemarrages;
        return false;
    }
    void TermineProgramme(int32_t code) override {
        std::fflush(nullptr);
        std::_Exit(code);
    }
};

// Run only as the child of CodesSortieRedemarrage: the program on its own demo station whose catalogue
// lies on the child's own server, which is stopped an hour into the run; the hourly reload of the lists
// then meets it with no pointer moved since the start. It never comes back from that end.
class CodesSortieEnfant : public ChargementStationTest {
protected:
    void SetUp() override {
        if (qgetenv(VarFin) != "redemarrage") GTEST_SKIP() << "child of CodesSortieRedemarrage only";
        ASSERT_TRUE(ServeurPgPret());
        optionsDemo << QStringLiteral("--catalogue-serveur") << ServeurPgEssai::Partage().ConnexionTcp();
        ChargementStationTest::SetUp();
    }
};

TEST_F(CodesSortieEnfant, RefusedRestart) {
    ProcessusSortant processus;
    InstalleProcessus(&processus);
    PointeurFactice pointeur;
    pointeur.Installe();
    Horloge_().tick = 3600000;
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(BaseOuverte);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    Horloge_().Avance(3700000);
    std::printf("ZQ3: the end comes\n");
    std::fflush(stdout);
    TimerReinitListe_Timer();
    // Not reached when the run ends as it must.
    InstalleProcessus(&Processus_());
    ADD_FAILURE() << "the run went on";
}

TEST(CodesSortieRedemarrage, ARefusedRestartEndsTheRunWithOne) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(VarFin), QStringLiteral("redemarrage"));
    // The child's site root and server are made in this test's folder, which goes with it.
    env.insert(QStringLiteral("TMPDIR"), dossier.path());
    env.remove(QString::fromLatin1(VarServeurParent));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CodesSortieEnfant.RefusedRestart")});
    ASSERT_TRUE(enfant.waitForFinished(300000));
    const QString sortie = QString::fromLocal8Bit(enfant.readAll());
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(enfant.exitCode(), CodeSortieEchec) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("ZQ3: the end comes"))) << sortie.toStdString();
    EXPECT_FALSE(sortie.contains(QStringLiteral("Failure"))) << sortie.toStdString();
    const QString log = JournauxSous(dossier.path());
    EXPECT_TRUE(log.contains(QStringLiteral("Reboot the Computer due to Pervasive |Err: 31")))
        << log.right(3000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the system refused to restart")))
        << log.right(3000).toStdString();
}

} // namespace
