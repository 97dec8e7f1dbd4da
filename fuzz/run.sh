#!/usr/bin/env bash
# Fuzzes each target for SECONDS (default 60) over a copy of its seed corpus.
# Usage: fuzz/run.sh [SECONDS]. Exits non-zero when a target finds a fault; the input that
# shows it is kept in build/fuzz/artifacts/ (ZOLTA_FUZZ_BUILD names another build folder).
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZOLTA_FUZZ_BUILD:-$root/build/fuzz}
# target:corpus folder under fuzz/corpus
targets=(pzlfile_fuzz:pzl records_fuzz:records picture_check_fuzz:pictures picture_load_fuzz:pictures-load
    tablefile_fuzz:tables)

# The folder may hold a configuration of the whole game (the "fuzz" preset); this one is
# the fuzz folder alone.
fresh=()
if [[ -f $build/CMakeCache.txt ]] &&
    ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root/fuzz" "$build/CMakeCache.txt"; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root/fuzz" -B "$build" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target "${targets[@]%%:*}"

status=0
mkdir -p "$build/artifacts"
for entry in "${targets[@]}"; do
    target=${entry%%:*}
    corpus=$build/corpus/${entry#*:}
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/${entry#*:}"/* "$corpus"/
    echo "== $target for ${seconds}s"
    # A slow or greedy input is a finding of the target's own (3 s and libjpeg's memory a picture
    # decode); these limits only stop a run that hangs or runs away.
    "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus" || status=1
done
exit $status
