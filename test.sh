#!/usr/bin/env bash
# Installs what is missing, builds in a fresh folder and runs every test; then builds the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer in a second folder and runs it again there, so
# that a memory fault or undefined behaviour that passes by luck in the normal build still fails.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/installe.sh

build=${BUILD_DIR:-build-test}
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" -LE bench)

asan=${ASAN_BUILD_DIR:-build-test-asan}
rm -rf "$asan"
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ3_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
cd "$asan"
ctest --output-on-failure -j"$(nproc)"
