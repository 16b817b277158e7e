// A conversion killed at random moments: child processes (this test program started again, each
// converting a short sound into a card file over and over) are killed (SIGKILL) at a seeded random
// count of their converter starts, after a seeded random delay up to a conversion's length. Whatever the
// moment: no converter started by a child goes on after it, the target is absent or whole, and after the next
// start's clean-up nothing of the conversion's own (hidden ".tmp", ".pcm", ".log") is left beside it.

#include "conversion/convertisseur_son.h"
#include "conversion/temporaires_conversion.h"
#include "fixtures/sons_test.h"
#include "foundation/seams_reels.h"
#include "platform/audioengine/card_file.h"
#include "support/doublures.h"
#include "support/enfants_tues.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTues = 104; // kills in all
constexpr int kVoies = 8;  // children killed in one round, each with its own folder
constexpr uint32_t kGraine = 20261218;
const QString kSource = QStringLiteral("C:\\Sons\\Source.wav");

QString Dossier(int voie) {
    return QStringLiteral("C:\\Local%1\\").arg(voie);
}

QString Cible(int voie) {
    return Dossier(voie) + QStringLiteral("Copie.s48");
}

// The real processes, each converter's start told on the output: the harness counts these events.
class ProcessusAnnonces final : public ProcessusSysteme {
public:
    int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                             const QString& fichierErreurNatif) override {
        const int64_t id = ProcessusSysteme::LanceAvecErreurs(programme, arguments, fichierErreurNatif);
        std::fputs("lance\n", stdout);
        std::fflush(stdout);
        return id;
    }
};

// The child: it says it is ready, waits for the word on its input, then converts until it is killed.
TEST(ConversionTueeEnfant, Convertit) {
    const QString cible = qEnvironmentVariable("ZQ3_CONVERSION_TUEE");
    if (cible.isEmpty()) GTEST_SKIP() << "run by the kill harness below";
    ProcessusAnnonces reel;
    InstalleProcessus(&reel);
    ASSERT_TRUE(EnfantAttendDepart());
    // A child whose test is gone (its parent ended) stops by itself.
    const pid_t parent = ::getppid();
    for (int i = 0; i < 100000 && ::getppid() == parent; ++i)
        ConvertitEnMp2(kSource, cible, 48000, true, QStringLiteral("Enfant"));
}

// What /proc tells of a process: its parent, its name, its state and its flags.
struct EtatProcessus {
    pid_t parent = 0;
    QByteArray nom;
    char etat = '?';
    unsigned long drapeaux = 0;
};

std::optional<EtatProcessus> LitEtat(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray ligne = f.readAll();
    const auto ouvre = ligne.indexOf('('), ferme = ligne.lastIndexOf(')');
    if (ouvre < 0 || ferme < 0) return std::nullopt;
    const QList<QByteArray> champs = ligne.mid(ferme + 2).split(' ');
    if (champs.size() < 7) return std::nullopt;
    EtatProcessus e;
    e.nom = ligne.mid(ouvre + 1, ferme - ouvre - 1);
    e.etat = champs[0].isEmpty() ? '?' : champs[0][0];
    e.parent = pid_t(champs[1].toLong());
    e.drapeaux = champs[6].toULong();
    return e;
}

// The children's folders in memory where the machine has it: the kills are about the process's
// death, and the syncs of a loaded disk would only stretch the run.
QString DossierTemporaire() {
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

class ConversionTuee : public ::testing::Test {
protected:
    ConversionTuee() {
        const QByteArray ancien = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(DossierTemporaire()));
        racineMemoire.emplace();
        qputenv("TMPDIR", ancien);
        if (ancien.isEmpty()) qunsetenv("TMPDIR");
    }
    void SetUp() override {
        RemetEtatAZero();
        InstalleProcessus(&reel);
        racine().CreeDossier(QStringLiteral("C:\\Sons"));
        ASSERT_TRUE(
            sons_test::EcritWavFlottant(racine().Natif(kSource), sons_test::Sinus(440, 0.5, 0.5, 48000)));
        for (int voie = 1; voie <= kVoies; ++voie)
            racine().CreeDossier(Dossier(voie));
        // The converters that a killed child leaves become this process's children, to be waited for.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        InstalleProcessus(&Processus_());
        RemetEtatAZero();
    }
    const RacineTemporaire& racine() const { return *racineMemoire; }

    // Starts one child per folder, lets them all begin at once, and kills each after its delay.
    void TueEnfants(std::mt19937& alea, std::chrono::microseconds duree) {
        std::vector<std::unique_ptr<QProcess>> enfants;
        for (int voie = 1; voie <= kVoies; ++voie) {
            auto enfant = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("ZQ3_CONVERSION_TUEE", Cible(voie));
            env.insert("VELMORA_ROOT", racine().Racine());
            enfant->setProcessEnvironment(env);
            enfant->start(QCoreApplication::applicationFilePath(),
                          {"--gtest_filter=ConversionTueeEnfant.Convertit"});
            enfants.push_back(std::move(enfant));
        }
        for (auto& enfant : enfants) {
            ASSERT_TRUE(enfant->waitForStarted(30000));
            QByteArray sortie;
            while (!sortie.contains("pret\n") && enfant->state() == QProcess::Running) {
                enfant->waitForReadyRead(30000);
                sortie += enfant->readAllStandardOutput();
            }
            ASSERT_TRUE(sortie.contains("pret\n")) << sortie.toStdString();
        }
        // Each child is killed after its k-th converter start (1 or 2: the second replaces a whole
        // target), and a delay after it that reaches the converter's run, the card writer and the
        // placement alike.
        std::uniform_int_distribution<int> departs(1, 2);
        std::uniform_int_distribution<int64_t> delai(0, duree.count());
        for (auto& enfant : enfants)
            enfant->write("go\n");
        for (auto& enfant : enfants)
            enfant->waitForBytesWritten(30000);
        for (auto& enfant : enfants) {
            const int k = departs(alea);
            const auto d = std::chrono::microseconds(delai(alea));
            QByteArray sortie;
            while (sortie.count("lance\n") < k && enfant->state() == QProcess::Running) {
                enfant->waitForReadyRead(30000);
                sortie += enfant->readAllStandardOutput();
            }
            std::this_thread::sleep_for(d);
            ::kill(static_cast<pid_t>(enfant->processId()), SIGKILL);
        }
        for (auto& enfant : enfants)
            ASSERT_TRUE(enfant->waitForFinished(30000));
    }

    // Every converter the killed children started: one that was still running when its child died
    // (not a zombie, not already on its way out) must end killed, never finish its work. Each is waited
    // for, so that none is left. The number of converters killed with their program.
    int ConvertisseursOrphelins(int tour) {
        int attrapes = 0;
        for (const QString& nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool nombre = false;
            const pid_t pid = pid_t(nom.toLong(&nombre));
            if (!nombre) continue;
            const auto e = LitEtat(pid);
            if (!e || e->parent != ::getpid() || e->nom != "ffmpeg") continue;
            constexpr unsigned long SortieEnCours = 0x4; // the kernel's PF_EXITING
            const bool finissait = e->etat == 'Z' || e->etat == 'X' || (e->drapeaux & SortieEnCours);
            int statut = 0;
            EXPECT_EQ(::waitpid(pid, &statut, 0), pid);
            attrapes += WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL;
            if (finissait) continue;
            EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL)
                << "round " << tour << ": a converter went on after its program died";
        }
        return attrapes;
    }

    // The conversion's own files in a folder.
    QStringList Restes(int voie) const {
        return QDir(racine().Natif(Dossier(voie)))
            .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

    ProcessusSysteme reel;
    std::optional<RacineTemporaire> racineMemoire;
};

TEST_F(ConversionTuee, AKilledConversionLeavesNoConverterAndAfterTheNextStartNothingButAWholeTarget) {
    // One conversion's length here, only to spread the kills over a few of them.
    QElapsedTimer chrono;
    chrono.start();
    ASSERT_TRUE(ConvertitEnMp2(kSource, Cible(1), 48000, true, QStringLiteral("Essai")));
    const auto duree = std::chrono::microseconds(std::max<int64_t>(chrono.nsecsElapsed() / 1000, 1000));
    const size_t tramesEntieres = audioengine::readCardFileLevels(racine().Natif(Cible(1))).size();
    ASSERT_GT(tramesEntieres, 15u);
    QFile::remove(racine().Natif(Cible(1)));

    std::mt19937 alea(kGraine);
    int laisses = 0, attrapes = 0, entieres = 0;
    const auto resume = qScopeGuard([&] {
        // How many kills caught a conversion in the middle: figures for tuning the delays, not checks.
        std::printf("one conversion: %lld us; ", static_cast<long long>(duree.count()));
        std::printf(
            "%d kills: %d left temporaries, %d converters killed with their child, %d targets in place\n",
            kTues, laisses, attrapes, entieres);
    });
    for (int tour = 0; tour < kTues / kVoies; ++tour) {
        TueEnfants(alea, duree);
        attrapes += ConvertisseursOrphelins(tour);
        for (int voie = 1; voie <= kVoies; ++voie)
            laisses += !Restes(voie).isEmpty();
        // The next start clears the folders it writes to.
        QStringList dossiers;
        for (int voie = 1; voie <= kVoies; ++voie)
            dossiers << Dossier(voie);
        NettoieTemporairesConversion(dossiers);
        for (int voie = 1; voie <= kVoies; ++voie) {
            EXPECT_EQ(Restes(voie), QStringList()) << "round " << tour << ", folder " << voie;
            const QString natif = racine().Natif(Cible(voie));
            if (!QFile::exists(natif)) continue;
            ++entieres;
            EXPECT_EQ(audioengine::readCardFileLevels(natif).size(), tramesEntieres) << "round " << tour;
            EXPECT_NEAR(double(sons_test::DecodeFfmpeg(natif, 48000).frames()), 24000, 1300)
                << "round " << tour;
            QFile::remove(natif);
        }
    }
}

} // namespace
