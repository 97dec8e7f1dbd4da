#!/usr/bin/env bash
# What a screen reader sees of the game, read by a real AT-SPI client: an X server (Xvfb with
# openbox), a session bus of our own with the accessibility bus started on it first (the game
# joins only a bus that is already there), then accessibility.py, which plays the game through
# the scripted driver on that display, and the real game for its message box, and reads both
# through pyatspi.
#
#   tests/display/accessibility.sh [BUILD_DIR [OUT]]
#
# Needs Debian's xvfb openbox x11-utils at-spi2-core dbus python3-pyatspi.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/ci}" && pwd)
out=${2:-$build/artifacts/accessibility}
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb openbox xprop dbus-run-session; do
    command -v $tool >/dev/null || {
        echo "accessibility: $tool is missing (apt-get install xvfb openbox x11-utils dbus)"
        exit 1
    }
done
[[ -x $launcher ]] || { echo "accessibility: $launcher is missing (apt-get install at-spi2-core)"; exit 1; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "accessibility: pyatspi is missing (apt-get install python3-pyatspi)"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
pids=()
cleanup() { # ends what this script started, by process id, the X server last
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
wait_for() { # SECONDS COMMAND...
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/xdisplay" 2>"$tmp/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$tmp/xdisplay" || { echo "accessibility: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$tmp/xdisplay")"
export DISPLAY
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_ready || { echo "accessibility: openbox did not start"; exit 1; }

# The game's own program folder for the real game, and the driver's with a small library.
mkdir -p "$tmp/game" "$tmp/driver/lib"
cp "$build/zolta" "$tmp/game/zolta"
fixtures=$here/../fixtures/play
cp "$fixtures/tiles.bmp" "$tmp/driver/lib/TL_tiles.bmp"
cp "$fixtures/tiles.bmp" "$tmp/driver/lib/TL_second.bmp"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
status=0
# Debian's own python, where pyatspi is.
timeout 300 dbus-run-session -- bash -c '
    "$0" --launch-immediately &
    launcher=$!
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    /usr/bin/python3 "$1" "$2" "$3" "$4" "$5"
    rc=$?
    kill $launcher 2>/dev/null
    exit $rc' "$launcher" "$here/accessibility.py" "$build/zolta-drive" "$tmp/driver" \
    "$tmp/game/zolta" "$fixtures/tiles.bmp" 2>&1 | tee "$out/log.txt" || status=$?
((status == 0)) && grep -qx 'accessibility: ok' "$out/log.txt" || {
    echo "accessibility: FAILED (log in $out)"
    exit 1
}
