// 96 streams (4 pipes of 24, each looping a 20 s WAV) playing in real time on the null device, paced
// by the steady clock: prints the streams' underruns (decoding fell behind) and the device's late
// periods (its thread fell behind the clock, an audible dropout on a card). Goal: 0 and 0 on a quiet
// machine. The duration in seconds is the first argument (default 5, so that `ctest -L bench` stays
// quick; the station's check is `bench_peripherique_nul 600`).

#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"
#include "rapport_lignes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

double Secondes = 5.0;
uint64_t SousRemplissages = 0, PeriodesEnRetard = 0;
bool Joue = true; // every stream loaded and started

QString Son(const QTemporaryDir& dossier) {
    const QString f = dossier.filePath("boucle.wav");
    QProcess p;
    p.start("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=997:sample_rate=48000:duration=20", "-ac", "2", "-c:a", "pcm_s16le", f});
    p.waitForFinished(300000);
    return f;
}

void NulEnTempsReel(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString son = Son(dossier);
    audioengine::EngineOptions o;
    o.realDevices = false; // the null device, on the steady clock
    audioengine::Engine engine(o);
    auto device = engine.openOutputDevice(engine.outputDevices().size() - 1, nullptr);
    if (!device) {
        state.SkipWithError("no null device");
        return;
    }
    std::vector<std::unique_ptr<audioengine::Mixer>> pipes;
    for (int p = 0; p < 4; ++p) {
        pipes.push_back(std::make_unique<audioengine::Mixer>(engine, 24, QStringLiteral("Pipe %1").arg(p)));
        device->attach(pipes.back().get());
        for (int s = 0; s < 24; ++s) {
            audioengine::Voice& v = pipes.back()->stream(s);
            Joue = v.load(son, nullptr) && v.prepare({0, -1, true, -1}) && v.play(false) && Joue;
            v.setGainDb(-40.0f, 0);
        }
    }
    const uint64_t retardAuDepart = device->underruns();
    for (auto _ : state) {
        const QDeadlineTimer fin(int64_t(Secondes * 1000.0));
        while (!fin.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        state.SetIterationTime(Secondes);
    }
    for (auto& p : pipes)
        for (int s = 0; s < 24; ++s)
            SousRemplissages += p->stream(s).underruns();
    PeriodesEnRetard = device->underruns() - retardAuDepart;
    for (auto& p : pipes)
        device->detach(p.get());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1) Secondes = std::max(1.0, std::atof(argv[1]));
    benchmark::RegisterBenchmark("NulEnTempsReel", NulEnTempsReel)->Iterations(1)->UseManualTime();
    Silencieux silencieux;
    benchmark::RunSpecifiedBenchmarks(&silencieux);
    std::printf("null_device_96_streams_duration: %.0f s\n", Secondes);
    std::printf("null_device_96_streams_underruns: %llu count\n",
                static_cast<unsigned long long>(SousRemplissages));
    std::printf("null_device_96_streams_late_periods: %llu count\n",
                static_cast<unsigned long long>(PeriodesEnRetard));
    if (!Joue) std::printf("  (the streams did not start)\n");
    // A figure, not a gate: a loaded machine is late without any fault of the program.
    return Joue ? 0 : 1;
}
