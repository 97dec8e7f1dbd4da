#!/usr/bin/env bash
# Fuzzes each target for SECONDS (default 60) over a copy of its seed corpus.
# Usage: fuzz/run.sh [SECONDS]. Exits non-zero when a target finds a fault; the input that
# shows it is kept in build/fuzz/artifacts/.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
# target:corpus folder under fuzz/corpus
targets=(pzlfile_fuzz:pzl picture_check_fuzz:pictures)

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
    "$build/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$corpus" || status=1
done
exit $status
