#!/usr/bin/env bash
# The game as a native Wayland client of a real compositor (weston, with nothing on screen): a
# frameless window of 806 × 606 with the menu entry's app id, no complaint that the compositor
# places it, and real clicks from the compositor's pointer: the game type button changes the
# board, a second start with a picture hands it over and the board shows it, the exit button
# ends the game. Then the driver's drop on its own native Wayland window opens a picture.
#
# Opt-in: needs Debian's weston and qt6-wayland. The clicks need xvfb and xdotool too (weston
# then runs on a hidden X server and turns its pointer into Wayland input); ImageMagick lets the
# test look at the board. Whatever is missing is skipped, with a message.
set -euo pipefail
skip() {
    echo "skipped: $*"
    exit 0
}
command -v weston >/dev/null || skip "weston is not installed (apt-get install weston)"
clicks=1
for tool in Xvfb xdotool; do command -v $tool >/dev/null || clicks=0; done
look=1
for tool in convert compare; do command -v $tool >/dev/null || look=0; done

dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; sleep 0.2; kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
export XDG_RUNTIME_DIR="$dir/run"
# A name of this run alone, so runs side by side never share a compositor.
socket="zolta-wl-$$-$(basename "$dir")"
fail() {
    echo "wayland: $*"
    echo "--- game (protocol left out)"
    grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$dir/game.log" 2>/dev/null | head -20 || true
    echo "--- weston"
    tail -20 "$dir/weston.log" 2>/dev/null || true
    exit 1
}
wait_for() { # seconds, then a test command
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

backend=(--backend=headless-backend.so)
if [[ $clicks -eq 1 ]]; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/xdisplay" 2>"$dir/xvfb.log" &
    wait_for 10 test -s "$dir/xdisplay" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$dir/xdisplay")"
    backend=(--backend=x11-backend.so)
fi
# --debug lets weston-screenshooter take pictures of the screen.
weston "${backend[@]}" --use-pixman --width=1024 --height=768 --socket="$socket" --idle-time=0 \
    --no-config --debug >"$dir/weston.log" 2>&1 &
wait_for 10 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"

mkdir "$dir/game"
cp "$ZOLTA_BINARY" "$dir/game/zolta"
cp "${ZOLTA_FIXTURES:-$(dirname "$0")/../fixtures}/pictures/quad.jpg" "$dir/photo.jpg"
(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    "$dir/game/zolta" 2>"$dir/game.log") &
game=$!
# A buffer as large as the window: no decoration is drawn around it.
drawn() { grep -qE 'create_buffer\(new id wl_buffer@[0-9]+, 0, 806, 606,' "$dir/game.log"; }
ready() { drawn || ! kill -0 "$game" 2>/dev/null; }
wait_for 15 ready || true
if ! drawn; then
    grep -q 'Could not find the Qt platform plugin "wayland"' "$dir/game.log" &&
        skip "Qt's Wayland plugin is not installed (apt-get install qt6-wayland)"
    fail "the game drew no 806 x 606 window"
fi

has() { grep -qF "$1" "$dir/game.log" || fail "the game did not send $1"; }
has 'set_app_id("org.pebblewick.Zolta")'
has 'set_min_size(806, 606)'
has 'set_max_size(806, 606)'
has 'set_window_geometry(0, 0, 806, 606)'

if [[ $clicks -eq 0 ]]; then
    echo "wayland: window ok; clicks skipped (they need xvfb and xdotool)"
else
    # Where the compositor put the window: the pointer at the screen's centre is over it, and
    # the game is told where on its window the pointer is.
    xdotool mousemove 1 1
    sleep 0.3
    mark=$(wc -l <"$dir/game.log")
    xdotool mousemove 512 384
    pointed() { tail -n +"$mark" "$dir/game.log" | grep -qE 'wl_pointer@[0-9]+\.(enter|motion)\('; }
    wait_for 10 pointed || fail "the pointer at the centre of the screen is not over the game"
    sleep 0.3
    read -r px py < <(tail -n +"$mark" "$dir/game.log" |
        sed -nE 's/.*wl_pointer@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+,|motion\([0-9]+,) ([0-9.-]+), ([0-9.-]+)\).*/\2 \3/p' |
        tail -1)
    ox=$((512 - ${px%.*}))
    oy=$((384 - ${py%.*}))
    click() { # window x, y
        xdotool mousemove $((ox + $1)) $((oy + $2))
        sleep 0.3
        xdotool click 1
        sleep 0.5
        xdotool mousemove $((ox + 20)) $((oy + 590)) # out of the way, on the game's black
        sleep 0.7
    }
    shot() { # the game's window on screen, to $1
        mkdir "$dir/shot"
        (cd "$dir/shot" && WAYLAND_DISPLAY="$socket" weston-screenshooter) ||
            fail "weston-screenshooter failed"
        convert "$dir"/shot/*.png -crop "806x606+$ox+$oy" +repage "$1"
        rm -rf "$dir/shot"
    }

    xdotool mousemove $((ox + 20)) $((oy + 590))
    sleep 0.7
    [[ $look -eq 1 ]] && shot "$dir/before.png"
    click 347 14 # the game type button, first in the sliding type
    if [[ $look -eq 1 ]]; then
        shot "$dir/after.png"
        changed=$(compare -metric AE "$dir/before.png" "$dir/after.png" null: 2>&1 || true)
        [[ ${changed%% *} -gt 500 ]] ||
            fail "the game type click changed $changed pixels of the window"
    fi
    # A second start with a picture hands it to the running game and ends at once, silently.
    [[ $look -eq 1 ]] && shot "$dir/before-handover.png"
    rc=0
    said=$(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" \
        timeout 20 "$dir/game/zolta" "$dir/photo.jpg" 2>&1) || rc=$?
    [[ $rc -eq 0 && -z "$said" ]] || fail "the second start with a picture: status $rc, said: $said"
    sleep 1.5
    kill -0 "$game" 2>/dev/null || fail "the running game ended at the hand-over"
    if [[ $look -eq 1 ]]; then
        shot "$dir/after-handover.png"
        changed=$(compare -metric AE "$dir/before-handover.png" "$dir/after-handover.png" null: 2>&1 || true)
        [[ ${changed%% *} -gt 20000 ]] ||
            fail "the handed-over picture changed $changed pixels of the window"
    fi
    click 566 14 # exit: nothing is in play, so the game ends at once
    wait_for 10 eval '! kill -0 $game 2>/dev/null' || fail "the exit click did not end the game"
    rc=0
    wait "$game" || rc=$?
    [[ $rc -eq 0 ]] || fail "the game ended with status $rc"
fi

# Qt says nothing: no complaint about placing, activating or sizing the window.
said=$(grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$dir/game.log" | grep -v '^$' || true)
[[ -z "$said" ]] || fail "the game printed: $said"

# A drop on a native Wayland window: the driver's drop, delivered to the window the compositor
# shows, opens the picture.
if [[ -n "${ZOLTA_DRIVER:-}" ]]; then
    rc=0
    out=$(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" timeout 60 \
        "$ZOLTA_DRIVER" --display --dir "$dir/driven" 2>"$dir/driver.log" <<SCRIPT
drop 300 200 $dir/photo.jpg
state
SCRIPT
    ) || rc=$?
    [[ $rc -eq 0 ]] || fail "the driver on Wayland ended with status $rc: $(cat "$dir/driver.log")"
    grep -qxF "PicPath=$dir/photo.jpg" <<<"$out" ||
        fail "the drop on Wayland did not open the picture: $(grep PicPath <<<"$out") $(cat "$dir/driver.log")"
    [[ -s "$dir/driver.log" ]] && fail "the driver on Wayland said: $(cat "$dir/driver.log")"
fi
echo "wayland: ok"
