#!/usr/bin/env bash
# Installs what is missing, checks the folders' floors, builds in a fresh folder and runs every test;
# then builds the same suite under AddressSanitizer and UndefinedBehaviorSanitizer in a second folder
# and runs it again there, so that a memory fault or undefined behaviour that passes by luck in the
# normal build still fails.
# Each stage's time is printed as it ends, and all of them at the end, each beside the processor time
# its processes took (user + system, all cores together): on a loaded or a smaller machine the time
# changes, the processor time much less.
set -euo pipefail
cd "$(dirname "$0")"

# The processor time, in seconds, of this shell's children that have ended (with their own children).
tic=$(getconf CLK_TCK)
cpu_enfants() {
    local champs
    read -r -a champs </proc/$$/stat
    echo $(((champs[15] + champs[16]) / tic))
}

debut=$SECONDS
cpu_debut=$(cpu_enfants)
temps=()
# A stage's commands are chained with && below: errexit does not reach inside a command whose status
# is tested, as a stage's is here.
etape() {
    local nom=$1 depart=$SECONDS cpu_depart statut=0
    cpu_depart=$(cpu_enfants)
    shift
    "$@" || statut=$?
    local fin="$((SECONDS - depart)) s, processor $(($(cpu_enfants) - cpu_depart)) s"
    [ $statut -eq 0 ] || fin="$fin, failed ($statut)"
    temps+=("$(printf '%-16s %s' "$nom" "$fin")")
    echo "== $nom: $fin"
    return $statut
}
bilan() {
    echo "== stage times"
    printf '   %s\n' "${temps[@]}"
    printf '   %-16s %s s, processor %s s\n' total $((SECONDS - debut)) $(($(cpu_enfants) - cpu_debut))
}
trap bilan EXIT

# Ninja where it is installed (the installer puts it there); make otherwise.
generateur=()
command -v ninja >/dev/null && generateur=(-G Ninja)
jobs=$(nproc)

construit() {
    rm -rf "$1" &&
        cmake -S . -B "$1" "${generateur[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ3_BENCH=OFF "${@:2}" >/dev/null &&
        cmake --build "$1" -j"$jobs"
}
# Most slices wait on the programs, servers and clocks they start more than they compute: the cores
# stay busy only with more slices at once than cores. Each running slice takes up to a gigabyte under
# the sanitizers (the program started as a child included), so the memory free bounds them too.
memoire=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
paralleles=$((jobs * 2 + 2))
[ "$paralleles" -le "$memoire" ] || paralleles=$((memoire > 2 ? memoire : 2))
suite() {
    (cd "$1" && ctest --output-on-failure -j"$paralleles")
}

# Both trees take some 10 GB together (the sanitizer's test programs weigh some 300 MB each): say what
# the disk has, so that a build stopped by a full disk says so at once.
libre=$(df -Pk . | awk 'NR == 2 { print int($4 / 1048576) }')
echo "== disk: ${libre} GB free here"
[ "$libre" -ge 12 ] || echo "== warning: under 12 GB free; the sanitizer build may stop on a full disk"

etape install ./scripts/installe.sh
# The folders' floors from their includes: a cycle or an include up a floor fails before any build.
etape floors ./scripts/etages.py

# The normal tree keeps line tables only in its debug information: a failure's backtrace still names
# its lines, and the compiler and linker write a fraction of what full information costs.
build=${BUILD_DIR:-build-test}
etape build construit "$build" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
etape suite suite "$build"

asan=${ASAN_BUILD_DIR:-build-test-asan}
etape "sanitizer build" construit "$asan" -DZQ3_SANITIZE=ON
etape "sanitizer suite" suite "$asan"
