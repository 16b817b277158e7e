// Start-up time to a usable main window on the demo station: the main window's whole load (settings,
// audio on the null device, folders, database, site, objects, the saved bank's carts on the wall with
// their waveforms) and its first paint, with the disk syncs it asked for. The load runs once per
// process, so each figure is one run: the first start on a fresh station, then a later start in a
// second process of this benchmark on the same station.

#include "compte_syncs.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/instance_unique.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "station_bench.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
bool charge = false;

void DemarrageJusquALaFenetre(benchmark::State& state) {
    const int64_t syncsAvant = NombreSyncs();
    InstalleDialogues(&BoitesBanc());
    for (auto _ : state) {
        fenetre = std::make_unique<Frm_Main>();
        charge = fenetre->Form_Load(QString(), services, audioengine::EngineOptions{});
        fenetre->show();
        QApplication::processEvents();
    }
    state.counters["syncs"] = static_cast<double>(NombreSyncs() - syncsAvant);
}
BENCHMARK(DemarrageJusquALaFenetre)->Iterations(1)->Unit(benchmark::kMillisecond);

class Lignes : public benchmark::BenchmarkReporter {
public:
    explicit Lignes(const char* q) : quel(q) {}
    const char* quel;
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::printf("%s_to_usable_window: %.1f ms\n", quel, r.GetAdjustedRealTime());
            std::printf("%s_disk_syncs: %lld syncs\n", quel,
                        static_cast<long long>(r.counters.at("syncs").value));
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    // The later start runs in a child given the station that the first start left.
    const QByteArray existante = qgetenv("ZQ3_BENCH_STATION");
    QTemporaryDir racine;
    if (existante.isEmpty() && !LaStationDemo(racine.path())) return 1;
    if (!existante.isEmpty()) {
        qputenv("VELMORA_ROOT", existante);
        DossierExecutionPrive();
    }
    benchmark::Initialize(&argc, argv);
    Lignes lignes(existante.isEmpty() ? "first_start" : "later_start");
    benchmark::RunSpecifiedBenchmarks(&lignes);
    fenetre.reset();
    services.reset();
    // As the program's end does: the later start must not wait for this copy to go.
    LibereVerrouInstance();
    if (!charge) {
        std::fprintf(stderr, "The main window's load ended early\n");
        return 1;
    }
    if (!existante.isEmpty()) return 0;
    std::fflush(stdout);
    QProcess plusTard;
    plusTard.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ3_BENCH_STATION"), racine.path());
    plusTard.setProcessEnvironment(env);
    plusTard.start(QCoreApplication::applicationFilePath(), {});
    return plusTard.waitForFinished(300000) && plusTard.exitCode() == 0 ? 0 : 1;
}
