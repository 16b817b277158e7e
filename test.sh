#!/usr/bin/env bash
# Installs what is missing, checks the folders' floors, builds in a fresh folder and runs every test;
# then builds the same suite under AddressSanitizer and UndefinedBehaviorSanitizer in a second folder
# and runs it again there, so that a memory fault or undefined behaviour that passes by luck in the
# normal build still fails. The normal suite runs while the sanitizer tree builds, the build at a
# lower priority: the suite's slices spend much of their time waiting on the programs, servers and
# clocks they start, and the build takes the processor they leave.
# Each stage's time is printed as it ends, and all of them at the end, each beside the processor time
# its processes took (user + system, all cores together): on a loaded or a smaller machine the time
# changes, the processor time much less. The last line says how far the run stands from CI's limit of
# 90 minutes on this machine.
set -euo pipefail
cd "$(dirname "$0")"

# The processor time, in seconds, of the children that the shell of pid $1 has seen end (with their
# own children).
tic=$(getconf CLK_TCK)
cpu_enfants() {
    local champs
    read -r -a champs </proc/"$1"/stat
    echo $(((champs[15] + champs[16]) / tic))
}

debut=$SECONDS
cpu_debut=$(cpu_enfants $$)
temps=$(mktemp)
# A stage's commands are chained with && below: errexit does not reach inside a command whose status
# is tested, as a stage's is here. A stage may run in a subshell of its own, beside another: it counts
# the processor time of its own shell's children.
etape() {
    local nom=$1 depart=$SECONDS moi=$BASHPID cpu_depart statut=0
    cpu_depart=$(cpu_enfants "$moi")
    shift
    "$@" || statut=$?
    local fin="$((SECONDS - depart)) s, processor $(($(cpu_enfants "$moi") - cpu_depart)) s"
    [ $statut -eq 0 ] || fin="$fin, failed ($statut)"
    printf '   %-16s %s\n' "$nom" "$fin" >>"$temps"
    echo "== $nom: $fin"
    return $statut
}
jobs=$(nproc)
bilan() {
    local duree=$((SECONDS - debut)) cpu=$(($(cpu_enfants $$) - cpu_debut))
    echo "== stage times"
    cat "$temps"
    rm -f "$temps"
    printf '   %-16s %s s, processor %s s\n' total "$duree" "$cpu"
    # CI stops a run at 90 minutes. On this machine the run's processor time alone needs cpu / cores
    # of it, whatever the stages' order.
    echo "== limit: $((duree / 60)) min of CI's 90 ($((5400 - duree)) s to spare); processor" \
        "$((cpu / jobs)) s a core over $jobs cores, $(((5400 - cpu / jobs) / 60)) min under the limit"
}
trap bilan EXIT

# Ninja where it is installed (the installer puts it there); make otherwise.
generateur=()
command -v ninja >/dev/null && generateur=(-G Ninja)

construit() {
    rm -rf "$1" &&
        cmake -S . -B "$1" "${generateur[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ3_BENCH=OFF "${@:2}" >/dev/null &&
        cmake --build "$1" -j"$jobs"
}
# Beside the suite, below its priority: its output in a file of its own, said when the build fails.
construit_a_cote() {
    local journal=$1.log
    renice -n 10 -p $BASHPID >/dev/null
    construit "$@" >"$journal" 2>&1 || {
        local statut=$?
        echo "== the sanitizer build failed; the end of its output ($journal):"
        tail -n 60 "$journal"
        return $statut
    }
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

asan=${ASAN_BUILD_DIR:-build-test-asan}
(etape suite suite "$build") &
suite_normale=$!
statut_asan=0
(etape "sanitizer build" construit_a_cote "$asan" -DZQ3_SANITIZE=ON) || statut_asan=$?
statut_suite=0
wait $suite_normale || statut_suite=$?
[ $statut_suite -eq 0 ] || exit $statut_suite
[ $statut_asan -eq 0 ] || exit $statut_asan
etape "sanitizer suite" suite "$asan"
