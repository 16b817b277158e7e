// Cost of one INI key read and written, on a settings file of a realistic size: the settings load reads
// several hundred keys one at a time, and the settings save writes as many.

#include "foundation/fichiers_ini.h"
#include "rapport_lignes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kFichier = QStringLiteral("C:\\Settings\\ZQ3_Rotalier.Ini");

void Remplit() {
    for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 25; ++k)
            EcritureIni(kFichier, QStringLiteral("Section%1").arg(s), QStringLiteral("Cle%1").arg(k),
                        QStringLiteral("valeur %1").arg(k));
}

void LectureIniCle(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LectureIni(kFichier, QStringLiteral("Section%1").arg(i++ % 20), "Cle7", ""));
}
BENCHMARK(LectureIniCle)->Unit(benchmark::kMillisecond);

void EcritureIniCle(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        EcritureIni(kFichier, QStringLiteral("Section%1").arg(i % 20), "Cle7", QString::number(i));
        ++i;
    }
}
BENCHMARK(EcritureIniCle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    QDir().mkpath(racine.path() + QStringLiteral("/C/Settings"));
    Remplit();
    if (LectureIni(kFichier, "Section19", "Cle24", "") != "valeur 24") {
        std::fprintf(stderr, "The settings file could not be written\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    return 0;
}
