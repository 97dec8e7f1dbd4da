#!/usr/bin/env bash
# Makes docs/progress.png and docs/progress@2x.png, the README's pictures of the progress panels:
# the driver opens a photo of Debian's mate-backgrounds (GPL-2+), scrambles it as a 3 x 3 sliding
# puzzle beside a record kept from an earlier game, plays a few moves in real time and takes a
# shot of the window, on a screen of scale 1 and of scale 2.
#
# Usage: tools/make-progress-shots.sh [BUILD]   (BUILD: a build folder with zolta-drive, default
# build/release; built first when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
# The README shows the English game, whatever the desktop speaks.
export LC_ALL=C.UTF-8
unset LANGUAGE
build=${1:-build/release}
photo=/usr/share/backgrounds/mate/nature/LadyBird.jpg

[[ -f "$photo" ]] || { echo "needs $photo (apt-get install mate-backgrounds)" >&2; exit 1; }
if [[ ! -x "$build/zolta-drive" ]]; then
    cmake --preset "$(basename "$build")" && cmake --build "$build" --target zolta-drive
fi
mkdir -p docs
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# A record of 24 moves and 52 seconds, sealed as the game seals its records file.
python3 - "$folder/zolta.records" <<'PY'
import sys
body = b"zolta records 1\nS 3 24 52\n"
h = 0xcbf29ce484222325
for b in body:
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
open(sys.argv[1], "wb").write(body + b"end %016x\n" % h)
PY

for scale in 1 2; do
    out=docs/progress.png
    [[ $scale == 1 ]] || out=docs/progress@${scale}x.png
    rm -f "$folder/zolta.pzl"
    QT_SCALE_FACTOR=$scale "$build/zolta-drive" --real-time --dir "$folder" -- "$photo" <<SCRIPT
click cb_resize
click rzfrm.szopt(1)
click rzfrm.cb_ok
key Left
key Up
key Right
wait 3200
shot tlmain $PWD/$out
SCRIPT
    echo "wrote $out"
done
