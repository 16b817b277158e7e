#!/usr/bin/env bash
# Runs slice INDEX of COUNT of a GoogleTest program: every COUNT-th test from INDEX, in one process.
# The sanitized tree runs each program in a few such slices: one process per test would start the
# instrumented program thousands of times, one process per program leaves the longest one alone at
# the end. The slice is passed as a filter, not through GoogleTest's sharding variables, which the
# tests that start their own program as a child would inherit.
set -euo pipefail
programme=$1
index=$2
nombre=$3

filtre=$("$programme" --gtest_list_tests | awk -v index_="$index" -v nombre="$nombre" '
    /^[^ ]/ { suite = $1; next }
    /^  [^ ]/ { if (n++ % nombre == index_) { printf "%s%s%s", sep, suite, $1; sep = ":" } }
')
if [[ -z $filtre ]]; then
    echo "no test in slice $index of $nombre"
    exit 0
fi
exec "$programme" --gtest_filter="$filtre"
