// A minute of starts every 100 ms on one pipe of the demo station: the main window loaded as at
// start-up (its heartbeat running, the audio on the null device paced by the real clock), then a
// timer asks every 100 ms for the next of the pipe's carts to go on air, stopping it first when it
// still plays. Each start waits the pipe's 200 ms spacing, so the main thread spends most of the
// minute inside those waits. Printed: the main thread's processor time over the minute, as a share of
// one core (goal: under 20 %), and the starts asked for and made.

#include "carts/tableur_cartouches.h"
#include "foundation/fuseau_horaire.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "rapport_lignes.h"
#include "state_machine/machine_etats.h"
#include "station_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
QString erreur;

constexpr int DureeMs = 60000;
constexpr int CadenceMs = 100;

double TempsProcesseurFil() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

int16_t Etat(int cartouche) {
    return static_cast<int16_t>(
        Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), ColCart::Etat).trimmed().toInt());
}

// The carts of the wall on the same pipe as the first loaded one.
std::vector<int16_t> CartouchesDUnPipe() {
    std::vector<int16_t> carts;
    QString pipe;
    for (int c = 0; c < TableurCartouches::NombreCartouches; ++c) {
        const int ligne = TableurCartouches::Ligne(c);
        if (Tableur().TextMatrix(ligne, ColCart::Morceau).trimmed().isEmpty()) continue;
        const QString p = Tableur().TextMatrix(ligne, ColCart::Pipe).trimmed();
        if (pipe.isEmpty()) pipe = p;
        if (p == pipe) carts.push_back(static_cast<int16_t>(c));
    }
    return carts;
}

// One start asked for: the cart stopped if it still plays, armed, then started.
bool Demarre(int16_t cartouche) {
    MachineEtats& machine = Voisin<MachineEtats>();
    if (Etat(cartouche) == 3)
        machine.CartoucheONAIR_Off(cartouche, -1, -1, 0, false, QStringLiteral("Bench"));
    if (Etat(cartouche) != 2 &&
        machine.CartoucheArmer(static_cast<int16_t>(TableurCartouches::Ligne(cartouche)), cartouche, -1,
                               true) != -1)
        return false;
    return machine.CartoucheONAIR_On(cartouche, -1, -1, false, QStringLiteral("Bench"));
}

void DepartsToutesLes100ms(benchmark::State& state) {
    const std::vector<int16_t> carts = CartouchesDUnPipe();
    if (carts.size() < 2) {
        erreur = QStringLiteral("fewer than two carts on one pipe of the wall");
        state.SkipWithError("no carts");
        return;
    }
    int64_t demandes = 0, faits = 0;
    double processeurMs = 0, ecouleMs = 0;
    for (auto _ : state) {
        size_t suivant = 0;
        QTimer cadence;
        cadence.setTimerType(Qt::PreciseTimer);
        QObject::connect(&cadence, &QTimer::timeout, [&] {
            ++demandes;
            if (Demarre(carts[suivant])) ++faits;
            suivant = (suivant + 1) % carts.size();
        });
        QElapsedTimer montre;
        const double avant = TempsProcesseurFil();
        montre.start();
        cadence.start(CadenceMs);
        QTimer::singleShot(DureeMs, Qt::PreciseTimer, [] { QApplication::exit(0); });
        QApplication::exec();
        cadence.stop();
        processeurMs = TempsProcesseurFil() - avant;
        ecouleMs = static_cast<double>(montre.elapsed());
    }
    for (const int16_t c : carts)
        if (Etat(c) == 3)
            Voisin<MachineEtats>().CartoucheONAIR_Off(c, -1, -1, 0, false, QStringLiteral("Bench"));
    state.counters["main_thread_cpu_percent"] = ecouleMs > 0 ? 100.0 * processeurMs / ecouleMs : 0;
    state.counters["starts_asked"] = static_cast<double>(demandes);
    state.counters["starts_made"] = static_cast<double>(faits);
    if (faits == 0) erreur = QStringLiteral("no cart went on air");
}
BENCHMARK(DepartsToutesLes100ms)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

class Figures : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            std::printf("main_thread_cpu_during_starts_every_100ms: %.1f %% of a core\n",
                        r.counters.at("main_thread_cpu_percent").value);
            std::printf("starts_asked: %.0f starts\n", r.counters.at("starts_asked").value);
            std::printf("starts_made: %.0f starts\n", r.counters.at("starts_made").value);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QTemporaryDir racine;
    if (!LaStationDemo(racine.path()) || !OuvreFenetre(fenetre, services)) return 1;
    benchmark::Initialize(&argc, argv);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    FermeFenetre(fenetre, services);
    if (!erreur.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 1;
    }
    return 0;
}
