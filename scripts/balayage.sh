#!/usr/bin/env bash
# Runs the built suite many times over, idle, under a full processor load, on two cores, beside a JACK
# server of another name and beside programs that rewrite the files the machine shares, and lists every
# test that failed at least once, with its failure text: a test that depends on timing, on the
# machine's speed or on what other programs do shows here long before it fails someone's landing.
#
#   scripts/balayage.sh [--idle N] [--loaded N] [--two-cores N] [--beside-jack N] [--neighbours N]
#                       [-R REGEX] [--out FOLDER] TREE...
#
# Each TREE is a built tree (build-test, build-test-asan). Defaults: 10 idle runs, 5 loaded, 2 on two
# cores, 1 beside JACK, 1 beside neighbours; -R runs only the CTest entries it matches
# (-R 'tests_(audio|wall)/'). The load is one busy loop per core. Beside JACK, an engineer's own server
# runs (dummy back-end, under a name of its own, not promiscuous, with a client of its own). Beside
# neighbours, the machine's font caches are rebuilt (fc-cache -r) every ten seconds and files are
# written, synced and removed in the user's temporary folder all along, as a package install or another
# user's work does. Each is started before its run and stopped after it (each bounded by a timeout, so
# that nothing is left behind whatever ends this script). Each run's output is kept in FOLDER (default
# build-sweep/<date>/); the list goes to FOLDER/summary.txt and the screen.
set -euo pipefail
cd "$(dirname "$0")/.."

idle=10 loaded=5 two=2 jack=1 voisins=1 out="" filtre=()
arbres=()
while [ $# -gt 0 ]; do
    case $1 in
    --idle) idle=$2; shift 2 ;;
    --loaded) loaded=$2; shift 2 ;;
    --two-cores) two=$2; shift 2 ;;
    --beside-jack) jack=$2; shift 2 ;;
    --neighbours) voisins=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -R) filtre=(-R "$2"); shift 2 ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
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

# An engineer's own JACK server beside the tests' ones: another name, the user's ordinary (not
# promiscuous) sockets, a client connected to it for as long as it runs.
lance_jack() {
    local nom=zq3-balayage-$$
    env -u JACK_PROMISCUOUS_SERVER timeout 3600 jackd -n "$nom" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
    charge+=($!)
    env -u JACK_PROMISCUOUS_SERVER JACK_DEFAULT_SERVER="$nom" timeout 3600 \
        sh -c 'jack_wait -w -t 60 && exec jack_metro -b 100' >/dev/null 2>&1 &
    charge+=($!)
}

# Other programs at work on what the machine shares: the font caches rebuilt every ten seconds, and
# files of some megabytes written, synced and removed in the user's temporary folder.
lance_voisins() {
    timeout 3600 sh -c 'while :; do fc-cache -r >/dev/null 2>&1; sleep 10; done' &
    charge+=($!)
    local dossier=${TMPDIR:-/tmp}
    timeout 3600 sh -c 'while :; do
            f=$(mktemp "$1/zq3-balayage-XXXXXX") &&
                dd if=/dev/zero of="$f" bs=1M count=32 conv=fsync status=none; rm -f "$f"; sleep 1
        done' sh "$dossier" &
    charge+=($!)
}

# One run of a tree's suite: its output kept, the load average before and after noted.
passe() {
    local arbre=$1 genre=$2 n=$3 prefixe=() jobs=$coeurs
    local journal="$out/$(basename "$arbre")-$genre-$n.log"
    if [ "$genre" = two-cores ]; then
        prefixe=(taskset -c 0,1)
        jobs=2
    fi
    case $genre in
    loaded) lance_charge ;;
    beside-jack) lance_jack ;;
    neighbours) lance_voisins ;;
    esac
    local avant debut
    avant=$(cut -d' ' -f1-3 /proc/loadavg)
    debut=$SECONDS
    local statut=0
    (cd "$arbre" && "${prefixe[@]}" ctest --output-on-failure -j"$jobs" "${filtre[@]}") >"$journal" 2>&1 || statut=$?
    local apres
    apres=$(cut -d' ' -f1-3 /proc/loadavg)
    arrete_charge
    printf '%s %s %d: status %d, %d s, load %s -> %s\n' "$(basename "$arbre")" "$genre" "$n" "$statut" \
        $((SECONDS - debut)) "$avant" "$apres" | tee -a "$out/runs.txt"
}

for arbre in "${arbres[@]}"; do
    for n in $(seq "$idle"); do passe "$arbre" idle "$n"; done
    for n in $(seq "$loaded"); do passe "$arbre" loaded "$n"; done
    for n in $(seq "$two"); do passe "$arbre" two-cores "$n"; done
    for n in $(seq "$jack"); do passe "$arbre" beside-jack "$n"; done
    for n in $(seq "$voisins"); do passe "$arbre" neighbours "$n"; done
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
