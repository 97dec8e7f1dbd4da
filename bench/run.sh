#!/usr/bin/env bash
# Builds the benchmarks (the "bench" preset, into build/bench) and runs each of them on every
# core and again on two (taskset -c 0,1), then prints the table of figures: medians, with min
# and max over the repetitions. Offscreen, like the tests. The photos are written by the
# benchmarks themselves, once per run, into build/bench/photos.
#   bash bench/run.sh                        everything, 7 repetitions a figure
#   BENCH_REPETITIONS=3 bash bench/run.sh    quicker, rougher
#   bash bench/run.sh P3                     only the figures whose name matches (a regex)
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=${BENCH_REPETITIONS:-7}
filter=${1:-.}
export QT_QPA_PLATFORM=offscreen

cmake --preset bench >/dev/null
cmake --build --preset bench

bin=build/bench/bench
results=build/bench/results
rm -rf "$results" build/bench/photos
mkdir -p "$results"
export ZOLTA_BENCH_PHOTOS=$PWD/build/bench/photos
trap 'rm -rf "$ZOLTA_BENCH_PHOTOS"' EXIT

all=$(nproc)
for cores in "$all" 2; do
    pin=()
    [[ $cores == "$all" ]] || pin=(taskset -c 0,1)
    for program in picture_bench library_bench play_bench solver_bench start_bench; do
        listed=$("$bin/$program" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null ||
            true)
        [[ -n $listed ]] || continue
        echo "== $program on $cores cores"
        "${pin[@]}" "$bin/$program" --benchmark_filter="$filter" \
            --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
            --benchmark_out="$results/$program-$cores.json" --benchmark_out_format=json
    done
done

echo
"$bin/bench_table" "$all cores" "$results"/*-"$all".json -- "2 cores" "$results"/*-2.json |
    tee "$results/table.md"
