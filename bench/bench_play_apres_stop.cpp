// A Play 2 ms after a Stop, beside the same Play with no Stop before it, on the demo station as the
// program runs it (the main window loaded, the audio on the null device): the Stop takes a song off
// the air, which records its broadcast (its event, the song's and its artists' counts), and the Play
// of another cart is asked for 2 ms later, as a second command behind it. Printed for each figure, over
// rounds in which the figures take turns: the median and worst delay from the moment the Play was
// asked for to its cart on air, the longest turn of the event loop meanwhile, and the ratio of the
// medians to the Play alone. Figures with the disk slowed (each sync 200 ms longer, as a busy disk) are
// beside them. The same figures on the tests' PostgreSQL server follow, the benchmark started again as
// a child whose catalogue is held there (ZQ3_PLAY_SANS_SERVEUR leaves it out). ZQ3_PLAY_TOURS sets
// the rounds (7).

#include "carts/tableur_cartouches.h"
#include "compte_syncs.h"
#include "ecart_boucle.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/voisins.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "main_window/services_demarrage.h"
#include "state_machine/machine_etats.h"
#include "relance_serveur.h"
#include "station_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;

int16_t Etat(int cartouche) {
    return static_cast<int16_t>(
        Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), ColCart::Etat).trimmed().toInt());
}

// Two loaded carts of songs whose broadcasts are recorded (music codes).
std::vector<int16_t> CartouchesDeMorceaux() {
    std::vector<int16_t> carts;
    for (int c = 0; c < TableurCartouches::NombreCartouches && carts.size() < 2; ++c) {
        const QString code = Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Morceau).trimmed();
        if (code.size() == 8 && code.at(0).isDigit()) carts.push_back(static_cast<int16_t>(c));
    }
    return carts;
}

bool Arme(int16_t cartouche) {
    MachineEtats& machine = Voisin<MachineEtats>();
    if (Etat(cartouche) == 3) machine.CartoucheONAIR_Off(cartouche, -1, -1, 0, false, QStringLiteral("Bench"));
    if (Etat(cartouche) == 2) return true;
    return machine.CartoucheArmer(static_cast<int16_t>(TableurCartouches::Ligne(cartouche)), cartouche, -1,
                                  true) == -1;
}

// Lets the loop run that long, in real time: what the last round left to the disk settles.
void Repos(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

struct Mesure {
    double delaiMs = 0;  // from the Play asked for to its cart on air
    qint64 boucleMs = 0; // the longest turn of the loop meanwhile
};

// One round of a figure: the first cart on air (when `stop`), then at t0 its Stop, and the Play of the
// second asked for at t0 + 2 ms.
bool Tour(int16_t premier, int16_t second, bool stop, Mesure& m) {
    MachineEtats& machine = Voisin<MachineEtats>();
    if (!Arme(second)) return false;
    if (stop && (!Arme(premier) || !machine.CartoucheONAIR_On(premier, -1, -1, false, QStringLiteral("Bench"))))
        return false;
    // The pipes' spacing of starts and the first cart's play behind.
    Repos(400);
    Ecart ecart;
    QElapsedTimer montre;
    bool fait = false, lance = false;
    ecart.Demarre();
    QTimer::singleShot(0, Qt::PreciseTimer, [&] {
        montre.start();
        QTimer::singleShot(2, Qt::PreciseTimer, [&] {
            lance = machine.CartoucheONAIR_On(second, -1, -1, false, QStringLiteral("Bench"));
            m.delaiMs = static_cast<double>(montre.nsecsElapsed()) / 1e6 - 2.0;
            fait = true;
        });
        if (stop) machine.CartoucheONAIR_Off(premier, -1, -1, 0, false, QStringLiteral("Bench"));
    });
    QElapsedTimer garde;
    garde.start();
    while (!fait && garde.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // The loop's longest turn counts over the records' whole write.
    Repos(300);
    m.boucleMs = ecart.Arrete();
    machine.CartoucheONAIR_Off(second, -1, -1, 0, false, QStringLiteral("Bench"));
    return fait && lance;
}

} // namespace

int main(int argc, char** argv) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    const QString serveur = qEnvironmentVariable("ZQ3_PLAY_SERVEUR");
    // Sounds of 20 s: no cart ends by itself during a round, and each play counts as a broadcast.
    QStringList options{QStringLiteral("--morceaux"), QStringLiteral("30"), QStringLiteral("--secondes"),
                        QStringLiteral("20")};
    if (!serveur.isEmpty()) options << QStringLiteral("--catalogue-serveur") << serveur;
    QTemporaryDir racine;
    // The program's subsystems, as it runs: the running order records each broadcast.
    const auto sousSystemes = InstalleSousSystemes();
    if (!LaStationDemo(racine.path(), options) || !OuvreFenetre(fenetre, services)) return 1;
    const std::vector<int16_t> carts = CartouchesDeMorceaux();
    if (carts.size() < 2) {
        std::fprintf(stderr, "fewer than two song carts on the wall\n");
        return 1;
    }
    const int tours = qEnvironmentVariableIntValue("ZQ3_PLAY_TOURS") > 0
                          ? qEnvironmentVariableIntValue("ZQ3_PLAY_TOURS")
                          : 7;
    struct Figure {
        const char* nom;
        bool stop;
        int lenteurMs;
    };
    const Figure figures[] = {{"play_alone", false, 0},
                              {"play_2ms_after_stop", true, 0},
                              {"play_alone_slow_disk", false, 200},
                              {"play_2ms_after_stop_slow_disk", true, 200}};
    std::map<std::string, std::vector<double>> delais, boucles;
    for (int t = 0; t < tours; ++t)
        for (const Figure& f : figures) {
            RalentitSyncs(f.lenteurMs);
            Mesure m;
            const bool ok = Tour(carts[0], carts[1], f.stop, m);
            RalentitSyncs(0);
            // What the round left for the disk, before the next.
            Repos(f.lenteurMs > 0 ? 3000 : 500);
            if (!ok) {
                std::fprintf(stderr, "%s: the cart did not go on air\n", f.nom);
                return 1;
            }
            delais[f.nom].push_back(m.delaiMs);
            boucles[f.nom].push_back(static_cast<double>(m.boucleMs));
        }
    const double seul = Mediane(delais["play_alone"]);
    const char* p = serveur.isEmpty() ? "" : "server_";
    for (const Figure& f : figures) {
        const std::vector<double>& d = delais[f.nom];
        std::printf("%s%s_median: %.2f ms\n", p, f.nom, Mediane(d));
        std::printf("%s%s_worst: %.2f ms\n", p, f.nom, *std::max_element(d.begin(), d.end()));
        std::printf("%s%s_longest_loop_turn_median: %.0f ms\n", p, f.nom, Mediane(boucles[f.nom]));
        std::printf("%s%s_against_play_alone: %.2f x\n", p, f.nom, seul > 0 ? Mediane(d) / seul : 0);
    }
    std::printf("%srounds: %d\n", p, tours);
    // The broadcasts were recorded: their file's log synced (on any thread), and how many of its syncs
    // the main thread made.
    std::printf("%sbroadcast_log_syncs: %lld syncs, %lld on the main thread\n", p,
                static_cast<long long>(NombreSyncsDe("FRADA28.bt6-wal")),
                static_cast<long long>(NombreSyncsDe("FRADA28.bt6-wal", true)));
    std::fflush(stdout);
    FermeFenetre(fenetre, services);
    if (!serveur.isEmpty() || qEnvironmentVariableIsSet("ZQ3_PLAY_SANS_SERVEUR")) return 0;
    QString erreur;
    const std::optional<QString> sortie = RelanceSurServeur("ZQ3_PLAY_SERVEUR", 1800000, erreur);
    if (sortie) std::printf("%s", qPrintable(*sortie));
    ServeurPgEssai::Instance().Termine();
    if (!erreur.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 1;
    }
    return 0;
}
