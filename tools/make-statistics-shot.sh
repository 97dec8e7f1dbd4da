#!/usr/bin/env bash
# Makes docs/statistics.png and docs/statistics@2x.png, the README's pictures of the statistics
# window: the driver opens it (Ctrl+I) over a 4 x 4 beside a history of made-up solves (a
# player getting faster at 4 x 4, with two helped solves, and a few rows of other puzzles), on
# a screen of scale 1 and of scale 2.
#
# Usage: tools/make-statistics-shot.sh [BUILD]   (BUILD: a build folder with zolta-drive, default
# build/release; built first when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ ! -x "$build/zolta-drive" ]]; then
    cmake --preset "$(basename "$build")" && cmake --build "$build" --target zolta-drive
fi
mkdir -p docs
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# Each line with the check the game writes before it.
python3 - "$folder/zolta.solves" <<'PY'
import random, sys
random.seed(4)
def check(s):
    h = 0x811c9dc5
    for b in s.encode():
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return "%08x" % h
lines = []
def add(t, g, kind, moves, ms, fewest, help, name, day, minute):
    rest = (f"2027-01-{day:02d}T{10 + minute // 60:02d}:{minute % 60:02d}:00+01:00 {t} {g} {kind} "
            f"{moves} {ms // 1000}.{ms % 1000:03d} {fewest if fewest else '-'} {help} {name}")
    lines.append(check(rest) + " " + rest + "\n")
for i in range(60):
    f = random.randint(40, 60)
    add("S", 4, "walk", int(f * random.uniform(1.2, 2.5)), int(random.uniform(45000, 140000) * (1 - i / 150)),
        f, "helped" if i in (13, 41) else "own", "LadyBird.jpg", 1 + i // 20, i)
for i in range(8):
    add("S", 3, "walk", random.randint(20, 40), random.randint(8000, 25000), random.randint(18, 24),
        "own", "LadyBird.jpg", 3, i)
for i in range(6):
    add("S", 4, "full", random.randint(80, 150), random.randint(90000, 200000), None, "own",
        "LadyBird.jpg", 4, i)
for i in range(14):
    add("D", 5, "walk", random.randint(20, 30), random.randint(30000, 80000), None, "own",
        "LadyBird.jpg", 4, 20 + i)
open(sys.argv[1], "w").write("".join(lines))
PY
chmod 600 "$folder/zolta.solves"

for scale in 1 2; do
    out=docs/statistics.png
    [[ $scale == 1 ]] || out=docs/statistics@${scale}x.png
    QT_SCALE_FACTOR=$scale "$build/zolta-drive" --screen 1920x1200 --dir "$folder" <<SCRIPT
file tests/fixtures/play/tiles.bmp
click cb_new
click cb_resize
click rzfrm.szopt(2)
click rzfrm.cb_ok
key Ctrl+I
shot statfrm $out
key Escape
SCRIPT
    echo "wrote $out"
done
