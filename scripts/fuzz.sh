#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz with clang in their own folder and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per entry, 180 by default] [entries...]
# New inputs go to <build>/corpus/<entry> (the seeds in tests/fuzz/corpus are only read); a crash is
# written to <build>/trouvailles/<entry>/: keep it in tests/fuzz/corpus/<entry>/ once mended, so that
# the suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

clangxx=$(command -v clang++ || true)
if [ -z "$clangxx" ]; then
    echo "clang++ is missing: scripts/installe.sh installs it" >&2
    exit 1
fi
secondes=${1:-180}
shift || true
entrees=("$@")
[ ${#entrees[@]} -eq 0 ] && entrees=(ini cache_energie tags_son listes_ftp rtf messages_udp)

build=${FUZZ_BUILD_DIR:-build-fuzz}
generateur=()
command -v ninja >/dev/null && generateur=(-G Ninja)
cmake -S . -B "$build" "${generateur[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER="$clangxx" -DZQ3_FUZZ=ON -DZQ3_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-4}" --target fuzz

export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for entree in "${entrees[@]}"; do
    mkdir -p "$build/corpus/$entree" "$build/trouvailles/$entree"
    echo "== $entree: ${secondes} s"
    "$build/tests/fuzz/fuzz_$entree" -max_total_time="$secondes" -print_final_stats=1 \
        -artifact_prefix="$build/trouvailles/$entree/" "$build/corpus/$entree" "tests/fuzz/corpus/$entree"
done
