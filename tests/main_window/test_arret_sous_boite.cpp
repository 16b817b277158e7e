// A stop signal while a box waits ends the run as a stop signal does. In this process, with the Qt
// boxes the program shows and a real SIGTERM: the quit question from the menu or from the close box,
// answered No by the signal, leaves the quit asked. The real program on the demo station, on an X11
// screen that openbox manages, its boxes found with xdotool: a second copy in its box "Application
// encore chargée en mémoire.", a start whose database is missing in its question, and a running
// program in its quit question each end at a SIGTERM with their status (1 for the start that had
// failed, 0 after the run's own end with its lines in the log); a site with nothing laid out, whose log
// no file takes, says the signal and its box on its error output. Each prints how long the end took.

#include "foundation/arret_boites.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "main_window/arret_signaux.h"
#include "main_window/fermeture.h"
#include "main_window/programme_x11.h"
#include "network/pair_udp.h"
#include "platform/profile/write_behind.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/borne_boites.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <iostream>
#include <signal.h>

namespace {

// ---- In this process ------------------------------------------------------------------------------

class QuestionSousSignal : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        InstalleDialogues(&reels);
        // The signal comes once the question waits.
        QTimer::singleShot(0, [this] {
            questionOuverte = QApplication::activeModalWidget() != nullptr;
            ::kill(::getpid(), SIGTERM);
        });
    }
    void TearDown() override {
        InstalleDialogues(&Dialogues_());
        TestAvecRacine::TearDown();
    }
    void VerifieLesLignes() const {
        EXPECT_FALSE(borne.Atteinte());
        EXPECT_TRUE(questionOuverte);
        EXPECT_TRUE(QuitterDemande) << "the signal's quit stands";
        EXPECT_EQ(TextesLogAvec(QStringLiteral("Application closed by signal SIGTERM")).size(), 1);
        EXPECT_EQ(
            TextesLogAvec(QStringLiteral("Box closed by a stop signal: Voulez-vous quitter le rotalier ?"))
                .size(),
            1);
    }

    DialoguesQt reels;
    const ArretSurSignaux arret;
    // Without the stop's closing a box would wait for ever.
    BorneBoites borne;
    bool questionOuverte = false;
};

TEST_F(QuestionSousSignal, TheMenusQuitQuestionAnsweredNoByTheSignalLeavesTheQuitAsked) {
    Quitter();
    VerifieLesLignes();
}

TEST_F(QuestionSousSignal, TheCloseBoxsQuestionAnsweredNoByTheSignalLetsTheWindowClose) {
    int16_t annule = 0;
    Form_QueryUnload(annule, 0);
    EXPECT_EQ(annule, 0);
    VerifieLesLignes();
}

// ---- The real program on an X11 screen ------------------------------------------------------------

class ArretSousBoiteX11 : public ProgrammeSousX11 {
protected:
    void TearDown() override {
        if (seconde.state() != QProcess::NotRunning) {
            seconde.kill();
            seconde.waitForFinished(60000);
        }
        ProgrammeSousX11::TearDown();
    }
    // SIGTERM to the copy, then its end: its exit code (-1 when it crashed, -2 when it did not end
    // within the bound, which only ends a failing test).
    static int TermineParSignal(QProcess& copie, const char* quoi) {
        QElapsedTimer duree;
        duree.start();
        if (::kill(static_cast<pid_t>(copie.processId()), SIGTERM) != 0) return -3;
        if (!copie.waitForFinished(60000)) return -2;
        std::cout << quoi << ": ended " << duree.elapsed() << " ms after SIGTERM\n";
        return copie.exitStatus() == QProcess::NormalExit ? copie.exitCode() : -1;
    }

    QProcess seconde;
};

TEST_F(ArretSousBoiteX11, ASecondCopyInItsBoxEndsWithOne) {
    Lance();
    ASSERT_FALSE(Principale().isEmpty()) << Log().right(3000).toStdString();
    Lance(seconde, true);
    // Its box comes once it has waited 15 s for the first copy.
    ASSERT_FALSE(AttendBoite(seconde, 1).isEmpty());
    EXPECT_EQ(TermineParSignal(seconde, "second copy in its box"), CodeSortieEchec);
    // Before its log folder is known its line goes to its error output.
    EXPECT_TRUE(seconde.readAllStandardError().contains("Application closed by signal SIGTERM"));
    EXPECT_EQ(programme.state(), QProcess::Running) << "the running copy goes on";
    EXPECT_FALSE(Log().contains(QStringLiteral("Application closed by signal")))
        << "the second copy wrote nothing in the running copy's log";
}

TEST_F(ArretSousBoiteX11, AStartInItsMissingDatabaseQuestionEndsWithOne) {
    const QString base = racine.Natif(StationDemo::DossierDonnees + QStringLiteral("FRAD000.bt6"));
    ASSERT_TRUE(QFile::remove(base)) << base.toStdString();
    Lance();
    // "Impossible de trouver la base de données ..." over the please-wait box.
    ASSERT_FALSE(AttendBoite(programme, 2).isEmpty()) << Log().right(3000).toStdString();
    EXPECT_EQ(TermineParSignal(programme, "missing database's question"), CodeSortieEchec);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Application closed by signal SIGTERM")))
        << log.right(3000).toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Box closed by a stop signal: Impossible de trouver la base de données")));
    EXPECT_FALSE(log.contains(QStringLiteral("Form_Load: End")));
}

// A site with nothing laid out: its log folder cannot be made, so that no file takes the lines. The
// start in its question ends with one, and says why on its error output: the signal and the box.
TEST_F(ArretSousBoiteX11, AnEmptySiteInItsQuestionSaysWhyOnItsErrorOutput) {
    // The settings the set-up wrote go behind it: on the disk first, so that none lands under the removal.
    profile::WaitForWrites();
    ASSERT_TRUE(QDir(racine.Racine()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(racine.Racine()));
    Lance(programme, true);
    ASSERT_FALSE(AttendBoite(programme, 2).isEmpty());
    EXPECT_EQ(TermineParSignal(programme, "empty site's question"), CodeSortieEchec);
    const QString erreurs = QString::fromLocal8Bit(programme.readAllStandardError());
    EXPECT_TRUE(erreurs.contains(QStringLiteral("Application closed by signal SIGTERM")))
        << erreurs.toStdString();
    // The question's text, closed by the signal, or not shown when the signal came first (a box of the
    // start may be the one the wait saw, as on a slower build).
    EXPECT_TRUE(erreurs.contains(QStringLiteral(
                    "Box closed by a stop signal: Impossible de trouver la base de données")) ||
                erreurs.contains(QStringLiteral(
                    "Box not shown, the program is stopping: Impossible de trouver la base de données")))
        << erreurs.toStdString();
    EXPECT_EQ(Log(), QString()) << "no log file was written";
}

TEST_F(ArretSousBoiteX11, ARunInItsQuitQuestionEndsWithZeroAndItsEndsLines) {
    Lance();
    ASSERT_FALSE(Principale().isEmpty()) << Log().right(3000).toStdString();
    Xdotool({"key", "--clearmodifiers", "alt+F4"});
    ASSERT_FALSE(AttendBoite(programme, 2).isEmpty()) << "the quit question";
    EXPECT_EQ(TermineParSignal(programme, "quit question"), 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Application closed by signal SIGTERM")))
        << log.right(3000).toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Box closed by a stop signal: Voulez-vous quitter le rotalier ?")));
    EXPECT_TRUE(log.contains(QStringLiteral("---------- Form_Unload: End")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unload_FrmSetup: End")));
}

TEST(ArretSousBoite, TheRealProgramEndsAtASignalInItsBoxes) {
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("ArretSousBoiteX11.*"));
    ASSERT_TRUE(resultat) << "xvfb-run is not installed: scripts/installe.sh installs xvfb";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
    EXPECT_EQ(resultat->sortie.count(QStringLiteral("[       OK ]")), 4) << resultat->sortie.toStdString();
    std::cout << resultat->sortie.toStdString();
}

} // namespace
