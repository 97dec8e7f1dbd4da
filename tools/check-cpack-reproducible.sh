#!/usr/bin/env bash
# The quick local package (CPack, the release preset) twice, from two copies of the sources at
# different paths checked out at different times: the two packages must be the same bytes.
# The sources are the tracked files as they are now, uncommitted changes included.
#
# Usage: tools/check-cpack-reproducible.sh   (ZOLTA_JOBS: parallel jobs, default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "check-cpack-reproducible: $*" >&2; exit 1; }
work=$(mktemp -d /var/tmp/cpack-reproducible.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
tree=$(git stash create)
debs=()
for dir in "$work/one/zolta" "$work/two/other/place"; do
    mkdir -p "$dir"
    git archive "${tree:-HEAD}" | tar -x -m -C "$dir"
    (cd "$dir" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j "${ZOLTA_JOBS:-4}" --target package >"$work/build.log" 2>&1) ||
        { tail -n 40 "$work/build.log"; fail "the package did not build in $dir"; }
    debs+=("$(ls "$dir"/build/release/zolta_*_amd64.deb)")
    sleep 2 # the second copy's file times whole seconds later
done
cmp "${debs[0]}" "${debs[1]}" || fail "the two packages differ"
echo "check-cpack-reproducible: ok, $(basename "${debs[0]}") the same from both copies"
