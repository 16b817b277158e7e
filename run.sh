#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo station on the first run and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/installe.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ZQ3_Rotalier

exec "$build/src/app/ZQ3_Rotalier" "$@"
