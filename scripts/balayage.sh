#!/usr/bin/env bash
# Runs the built suite many times over, idle, under a full processor load and on two cores, and lists
# every test that failed at least once, with its failure text: a test that depends on timing or on the
# machine's speed shows here long before it fails someone's landing.
#
#   scripts/balayage.sh [--idle N] [--loaded N] [--two-cores N] [-R REGEX] [--out FOLDER] TREE...
#
# Each TREE is a built tree (build-test, build-test-asan). Defaults: 10 idle runs, 5 loaded, 2 on two
# cores; -R runs only the CTest entries it matches (-R 'tests_(audio|wall)/'). The load is one busy
# loop per core, started before each loaded run and stopped after it (each bounded by a timeout, so
# that nothing is left behind whatever ends this script). Each run's output is kept in FOLDER
# (default build-sweep/<date>/); the list goes to FOLDER/summary.txt and the screen.
set -euo pipefail
cd "$(dirname "$0")/.."

idle=10 loaded=5 two=2 out="" filtre=()
arbres=()
while [ $# -gt 0 ]; do
    case $1 in
    --idle) idle=$2; shift 2 ;;
    --loaded) loaded=$2; shift 2 ;;
    --two-cores) two=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -R) filtre=(-R "$2"); shift 2 ;;
    -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
    *) arbres+=("$1"); shift ;;
    esac
done
[ ${#arbres[@]} -gt 0 ] || arbres=(build-test)
out=${out:-build-sweep/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for a in "${arbres[@]}"; do
    [ -f "$a/CTestTestfile.cmake" ] || { echo "not a built tree: $a" >&2; exit 2; }
done

coeurs=$(nproc)
charge=()
arrete_charge() {
    [ ${#charge[@]} -gt 0 ] && kill "${charge[@]}" 2>/dev/null || true
    [ ${#charge[@]} -gt 0 ] && wait "${charge[@]}" 2>/dev/null || true
    charge=()
}
trap arrete_charge EXIT INT TERM

# A busy loop on every core, for at most a bound (an hour) even if this script is killed outright.
lance_charge() {
    for _ in $(seq "$coeurs"); do
        timeout 3600 sh -c 'while :; do :; done' &
        charge+=($!)
    done
}

# One run of a tree's suite: its output kept, the load average before and after noted.
passe() {
    local arbre=$1 genre=$2 n=$3 prefixe=() jobs=$coeurs
    local journal="$out/$(basename "$arbre")-$genre-$n.log"
    if [ "$genre" = two-cores ]; then
        prefixe=(taskset -c 0,1)
        jobs=2
    fi
    [ "$genre" = loaded ] && lance_charge
    local avant debut
    avant=$(cut -d' ' -f1-3 /proc/loadavg)
    debut=$SECONDS
    local statut=0
    (cd "$arbre" && "${prefixe[@]}" ctest --output-on-failure -j"$jobs" "${filtre[@]}") >"$journal" 2>&1 || statut=$?
    local apres
    apres=$(cut -d' ' -f1-3 /proc/loadavg)
    [ "$genre" = loaded ] && arrete_charge
    printf '%s %s %d: status %d, %d s, load %s -> %s\n' "$(basename "$arbre")" "$genre" "$n" "$statut" \
        $((SECONDS - debut)) "$avant" "$apres" | tee -a "$out/runs.txt"
}

for arbre in "${arbres[@]}"; do
    for n in $(seq "$idle"); do passe "$arbre" idle "$n"; done
    for n in $(seq "$loaded"); do passe "$arbre" loaded "$n"; done
    for n in $(seq "$two"); do passe "$arbre" two-cores "$n"; done
done

# Every failed test (a GoogleTest case, or a CTest entry that failed without one: a crash, a timeout),
# the runs it failed in, and the first failure text met for it.
/usr/bin/python3 - "$out" <<'EOF' | tee "$out/summary.txt"
import os, re, sys
out = sys.argv[1]
echecs = {}
for nom in sorted(os.listdir(out)):
    if not nom.endswith('.log'):
        continue
    lignes = open(os.path.join(out, nom), errors='replace').read().split('\n')
    run = nom[:-4]
    en_cours = {}
    entrees = set()
    for i, l in enumerate(lignes):
        m = re.match(r'\s*\d+/\d+ Test\s+#\d+: (\S+) .*\*\*\*(\S+)', l)
        if m:
            entrees.add(m.group(1))
            echecs.setdefault('ctest ' + m.group(1), {}).setdefault(run, m.group(2))
        m = re.match(r'\[ RUN      \] (\S+)', l)
        if m:
            en_cours[m.group(1)] = i
        m = re.match(r'\[  FAILED  \] ([^ ,]+)(, where .*)? \(\d+ ms\)$', l)
        if m and m.group(1) in en_cours:
            texte = '\n'.join(lignes[en_cours[m.group(1)] + 1:i][-25:])
            echecs.setdefault(m.group(1), {}).setdefault(run, texte)
runs = [l.strip() for l in open(os.path.join(out, 'runs.txt'))]
print('runs:')
for r in runs:
    print('  ' + r)
if not echecs:
    print('no test failed')
for test, par_run in sorted(echecs.items()):
    print('%s: failed in %d run(s): %s' % (test, len(par_run), ' '.join(sorted(par_run))))
    premier = par_run[sorted(par_run)[0]]
    for l in premier.split('\n'):
        print('    ' + l)
EOF
