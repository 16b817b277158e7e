// Cost of drawing a whole bank: 32 cart faces redrawn from their waveform caches (each face of a new
// bank reads its own cache), then the wall painted. The goal is 50 ms or less for the bank.

#include "banque_dessinee.h"
#include "carts/tableur_cartouches.h"
#include "rapport_lignes.h"
#include "wall/etat_mur.h"
#include "wall/mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// A 3-minute card sound: 7500 frames whose level bytes vary.
QByteArray Son() {
    QByteArray son;
    son.reserve(7500 * 768);
    for (int i = 0; i < 7500; ++i) {
        QByteArray trame(768, '\0');
        const auto niveau = static_cast<uint16_t>(655 * (5 + (i * 13) % 90));
        trame[763] = trame[766] = static_cast<char>(niveau >> 8);
        trame[764] = trame[767] = static_cast<char>(niveau & 0xFF);
        son += trame;
    }
    return son;
}

void Prepare(const QString& racine) {
    QDir().mkpath(racine + QStringLiteral("/C/Sons"));
    const QByteArray son = Son();
    InitGeneralTableurCartouches();
    for (int i = 0; i < 32; ++i) {
        const QString nom = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        QFile f(racine + QStringLiteral("/C/Sons/") + nom + QStringLiteral(".s48"));
        f.open(QIODevice::WriteOnly);
        f.write(son);
        f.close();
        Tableur().DefinitTextMatrix(i + 1, ColCart::Fichier,
                                    QStringLiteral("C:\\Sons\\") + nom + QStringLiteral(".s48"));
        Tableur().DefinitTextMatrix(i + 1, ColCart::Duree, QStringLiteral("180000"));
        Tableur().DefinitTextMatrix(i + 1, ColCart::IntroPos, QStringLiteral("15000"));
        Tableur().DefinitTextMatrix(i + 1, ColCart::Etat, QStringLiteral("1"));
        Tuile(i).PictureBMPCartouche.BackColor = 0x3AB195;
    }
    FenetrePrincipaleMur& f = FenetreMur();
    f.Width = 28800;
    f.Height = 16000;
    f.LargeurMenu = 4000;
    f.MargeCadreFenetre = 550;
    Mur::AfficherMur(); // builds every cache once
}

void BanqueDessinee(benchmark::State& state) {
    VueMur vue;
    vue.resize(1920, 1067);
    for (auto _ : state)
        DessineBanque(vue);
}
BENCHMARK(BanqueDessinee)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    Prepare(racine.path());
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    return 0;
}
