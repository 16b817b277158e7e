// Cost of one drag step of the cue editor: the whole overlay (envelope, twelve handles, marks) erased
// and drawn again by exclusive-or on the 840 x 144 waveform image, with a value moved between. The
// goal is 1 ms or less a step.

#include "editors/dessin_editeur.h"
#include "rapport_lignes.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void PasDeGlisser(benchmark::State& state) {
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 72 - (x * 7) % 60; y <= 72 + (x * 7) % 60; ++y)
            image.setPixel(x, y, qRgb(40, 200, 90));
    ModeleEditeur m;
    m.LongueurSon = 180000;
    m.EchellePixelMs = float(LargeurFormeOnde) / float(m.LongueurSon);
    m.PtxEdites = {10000, 15000, 160000, 170000, 20000, 165000, 40000, 60000, 80000, 100000};
    PtxPositionneEnveloppe(m, image, 0);
    int sens = 1;
    for (auto _ : state) {
        PtxDessineSuperposition(m, image, 0);
        m.PtxEdites.StartPos += 214 * sens;
        sens = -sens;
        PtxPositionneEnveloppe(m, image, 0);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PasDeGlisser)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    return 0;
}
