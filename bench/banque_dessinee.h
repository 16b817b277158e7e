#pragma once
// The drawing of one bank, the work a bank switch cannot do without: the 32 cart faces redrawn from
// their waveform caches on disk, each read as for a bank not seen before, then the wall painted.

#include "wall/spectre_cartouche.h"
#include "wall/vue_mur.h"

#include <benchmark/benchmark.h>

inline void DessineBanque(VueMur& vue) {
    Mur::OublieOndesDessinees();
    for (int16_t i = 0; i < 32; ++i)
        Mur::AfficherSpectreSpecifique(i, true);
    benchmark::DoNotOptimize(vue.grab());
}
