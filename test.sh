#!/usr/bin/env bash
# Installs what is missing, builds in a fresh folder and runs every test; then builds the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer in a second folder and runs it again there, so
# that a memory fault or undefined behaviour that passes by luck in the normal build still fails.
# Each stage's time is printed as it ends, and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")"

debut=$SECONDS
temps=()
etape() {
    local nom=$1 depart=$SECONDS
    shift
    "$@"
    temps+=("$(printf '%-16s %5d s' "$nom" $((SECONDS - depart)))")
    echo "== $nom: $((SECONDS - depart)) s"
}
bilan() {
    echo "== stage times"
    printf '   %s\n' "${temps[@]}"
    printf '   %-16s %5d s\n' total $((SECONDS - debut))
}
trap bilan EXIT

# Ninja where it is installed (the installer puts it there); make otherwise.
generateur=()
command -v ninja >/dev/null && generateur=(-G Ninja)
jobs=$(nproc)

configure() {
    rm -rf "$1"
    cmake -S . -B "$1" "${generateur[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ3_BENCH=OFF "${@:2}" >/dev/null
}
construit() {
    configure "$@"
    cmake --build "$1" -j"$jobs"
}
suite() {
    (cd "$1" && ctest --output-on-failure -j"$jobs")
}

etape install ./scripts/installe.sh

# The normal tree keeps line tables only in its debug information: a failure's backtrace still names
# its lines, and the compiler and linker write a fraction of what full information costs.
build=${BUILD_DIR:-build-test}
etape build construit "$build" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
etape suite suite "$build"

asan=${ASAN_BUILD_DIR:-build-test-asan}
etape "sanitizer build" construit "$asan" -DZQ3_SANITIZE=ON
etape "sanitizer suite" suite "$asan"
