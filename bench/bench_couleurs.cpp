// The colour picker under the operator's hand: one mouse move of a drag in the field, handled and
// repainted from the cached views, and one build of each mode's field. The goal is 8 ms or less for
// each (half a frame at 60 Hz).

#include "colour_picker/frm_color_picker.h"
#include "colour_picker/rendu_vues.h"
#include "rapport_lignes.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

// The event is delivered by a direct call, so the handler has returned before this function does
// and the event can live on the stack. A move names no button of its own, as Qt expects; the held
// left button shows only in the buttons state.
void Souris(QWidget* cible, QEvent::Type type, QPointF position) {
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, position, cible->mapToGlobal(position), bouton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &e);
}

void DeplacementGlisse(benchmark::State& state) {
    FrmColorPicker f;
    f.show();
    f.Color(0x3366CC);
    // Handles the events pending from the showing and the colour change before the timed loop, so
    // the first move doesn't pay for them.
    QApplication::processEvents();
    Souris(f.ImgRect(), QEvent::MouseButtonPress, {10, 10});
    int i = 0;
    for (auto _ : state) {
        ++i;
        // Each move lands on a new point: i = 1 gives (1, 7), i = 2 gives (2, 14), and i = 44
        // wraps to (44, 6) since 308 % 302 is 6.
        Souris(f.ImgRect(), QEvent::MouseMove,
               {static_cast<double>(i % 300), static_cast<double>((i * 7) % 302)});
    }
    Souris(f.ImgRect(), QEvent::MouseButtonRelease, {10, 10});
}
BENCHMARK(DeplacementGlisse)->Unit(benchmark::kMillisecond);

const TaillesVues kTailles;

void ChampTeinte(benchmark::State& state) {
    // DoNotOptimize keeps the compiler from dropping a build whose result nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectHue(kTailles, false, {200, 100, 100}));
}
BENCHMARK(ChampTeinte)->Unit(benchmark::kMillisecond);

void ChampSaturation(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectSaturation(kTailles, false, 60));
}
BENCHMARK(ChampSaturation)->Unit(benchmark::kMillisecond);

void ChampLuminosite(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectBrightness(kTailles, false, 60));
}
BENCHMARK(ChampLuminosite)->Unit(benchmark::kMillisecond);

void ChampRouge(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectRGB(kTailles, false, 128, 0));
}
BENCHMARK(ChampRouge)->Unit(benchmark::kMillisecond);

void ChampVert(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectRGB(kTailles, false, 128, 1));
}
BENCHMARK(ChampVert)->Unit(benchmark::kMillisecond);

// Unlike the red and green builds, this one passes true as the second argument, so its time isn't
// a like-for-like comparison with theirs.
void ChampBleuWeb(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PvCreateRectRGB(kTailles, true, 128, 2));
}
BENCHMARK(ChampBleuWeb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, since the drag creates a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Lignes lignes;
    benchmark::RunSpecifiedBenchmarks(&lignes);
    return 0;
}
