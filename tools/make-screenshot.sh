#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of a puzzle in play: the driver opens a photo
# of Debian's mate-backgrounds (GPL-2+), scrambles it as a sliding puzzle and takes a shot of
# the window. The scramble is random, so each run shows another puzzle.
#
# Usage: tools/make-screenshot.sh [BUILD]   (BUILD: a build folder with zolta-drive, default
# build/release; built first when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
# The README shows the English game, whatever the desktop speaks.
export LC_ALL=C.UTF-8
unset LANGUAGE
build=${1:-build/release}
photo=/usr/share/backgrounds/mate/nature/LadyBird.jpg
out=docs/screenshot.png

[[ -f "$photo" ]] || { echo "needs $photo (apt-get install mate-backgrounds)" >&2; exit 1; }
if [[ ! -x "$build/zolta-drive" ]]; then
    cmake --preset "$(basename "$build")" && cmake --build "$build" --target zolta-drive
fi
mkdir -p docs
"$build/zolta-drive" -- "$photo" <<SCRIPT
click cb_scramble
shot tlmain $PWD/$out
SCRIPT
echo "wrote $out"
