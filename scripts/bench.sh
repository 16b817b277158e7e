#!/usr/bin/env bash
# Builds the benchmarks in their own tree and runs them: ./scripts/bench.sh [ctest -R pattern].
# They are left out of ./test.sh, whose figures would mean nothing beside the suite's load.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/installe.sh

build=${BENCH_BUILD_DIR:-build-bench}
generateur=()
command -v ninja >/dev/null && generateur=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" "${generateur[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target benchmarks
cd "$build"
ctest -L bench --output-on-failure ${1:+-R "$1"}
