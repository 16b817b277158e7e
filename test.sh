#!/usr/bin/env bash
# Installs what is missing, builds in a fresh folder and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/installe.sh

build=${BUILD_DIR:-build-test}
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" -LE bench
