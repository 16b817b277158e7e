#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo station on the first run, installs the desktop entry
# and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/installe.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ZQ3_Rotalier zq3_station_demo

# The demo station, on the first run only: a site root that already has its site file is left alone.
root=${VELMORA_ROOT:-$HOME/Quenbrel/Velmora}
if [ ! -e "$root/C/Quenbrel/Velmora/Settings/ZQ3_Config.ini" ]; then
    "$build/tools/zq3_station_demo" "$root"
fi

# The desktop entry and the icon, for this user: the desktop shows the program by its name and icon.
./scripts/installe_bureau.sh "$build/src/app/ZQ3_Rotalier" ${VELMORA_ROOT:+"$VELMORA_ROOT"} >/dev/null ||
    echo "The desktop entry could not be installed; the program runs all the same." >&2

exec "$build/src/app/ZQ3_Rotalier" "$@"
