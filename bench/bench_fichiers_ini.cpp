// Cost of one INI key read and written, on a settings file of a realistic size: the settings load reads
// several hundred keys one at a time, and the settings save writes as many. And a read of a damaged
// settings file of 1 MiB (NUL bytes, long lines), which a start reads a few hundred keys of: 69.5 ms a
// key when each read parsed the whole file again, 0.02 ms since a file is parsed once while it stays
// the same (the build machine, RelWithDebInfo).

#include "foundation/fichiers_ini.h"
#include "rapport_lignes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

const QString kFichier = QStringLiteral("C:\\Settings\\ZQ3_Rotalier.Ini");
const QString kAbime = QStringLiteral("C:\\Settings\\ZQ3_Rotalier_Abime.Ini");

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

// Its keys, then 1 MiB of bytes of every value, a line end now and then.
QByteArray Abime() {
    QByteArray octets = "[General]\r\nNoStation=1\r\n";
    std::mt19937 aleas(31);
    std::uniform_int_distribution<int> octet(0, 255);
    while (octets.size() < (1 << 20))
        octets.append(static_cast<char>(octet(aleas)));
    return octets;
}

void LectureIniFichierAbime1MiB(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LectureIni(kAbime, i++ % 2 ? "General" : "Autre", "NoStation", ""));
}
BENCHMARK(LectureIniFichierAbime1MiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    QDir().mkpath(racine.path() + QStringLiteral("/C/Settings"));
    Remplit();
    QFile abime(racine.path() + QStringLiteral("/C/Settings/ZQ3_Rotalier_Abime.Ini"));
    if (!abime.open(QIODevice::WriteOnly) || abime.write(Abime()) != (1 << 20)) {
        std::fprintf(stderr, "The damaged settings file could not be written\n");
        return 1;
    }
    abime.close();
    if (LectureIni(kFichier, "Section19", "Cle24", "") != "valeur 24") {
        std::fprintf(stderr, "The settings file could not be written\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    return 0;
}
