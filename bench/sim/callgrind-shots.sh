#!/bin/sh
# Instructions of one break to rest and one ordinary shot (the physics steps only, without the one-time build
# of the cushion grid), counted by callgrind from sim_bench; stable to a fraction of a percent on a busy host.
# Usage: bench/sim/callgrind-shots.sh build/dev/bin/sim_bench
set -eu
bench=${1:?path to sim_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in BreakToRest OrdinaryShot; do
    LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$out/$name" --toggle-collect='sim::PoolGameManager::Update()' \
        "$bench" --benchmark_filter="BM_$name\$" --benchmark_min_time=0.000001 >/dev/null 2>&1
    total=$(callgrind_annotate "$out/$name" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    grid=$(callgrind_annotate --inclusive=yes "$out/$name" | awk '/CushionGrid::CushionGrid/ {gsub(",", "", $1); print $1; exit}')
    echo "$name: $((total - ${grid:-0})) instructions"
done
