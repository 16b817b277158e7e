// Start-up time to a usable main window on the demo station: the main window's whole load (settings,
// audio on the null device, folders, database, site, objects, the saved bank's carts on the wall with
// their waveforms) and its first paint. The load runs once
// per process, so the figure is one run.

#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "main_window/voisins_fenetre.h"
#include "station_bench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
bool charge = false;

void DemarrageJusquALaFenetre(benchmark::State& state) {
    for (auto _ : state) {
        fenetre = std::make_unique<Frm_Main>();
        charge = fenetre->Form_Load(QString());
        fenetre->show();
        QApplication::processEvents();
    }
}
BENCHMARK(DemarrageJusquALaFenetre)->Iterations(1)->Unit(benchmark::kMillisecond);

class Lignes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            std::printf("startup_to_usable_window: %.1f ms\n", r.GetAdjustedRealTime());
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    if (!LaStationDemo(racine.path())) return 1;
    struct Services final : ServicesFenetre {
        void InstalleServices() override { services = std::make_unique<ServicesDemarrage>(); }
    } installation;
    InstalleVoisin<ServicesFenetre>(&installation);
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    fenetre.reset();
    services.reset();
    if (!charge) {
        std::fprintf(stderr, "The main window's load ended early\n");
        return 1;
    }
    return 0;
}
