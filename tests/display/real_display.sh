#!/usr/bin/env bash
# The real game on a real X server, played with real X input: Xvfb with openbox, the installed
# way of starting (the program alone in its folder), clicks and keys from xdotool. It opens a
# picture through the real open-file dialog, makes a 2 x 2 puzzle in the real size dialog,
# saves it (the real message box), solves it by reading the board off the screen, minimises
# and restores it through the window manager, opens the library many times counting the
# thumbnails that never come, and exits. At each step the window is photographed and, where
# the two must agree, compared with what the scripted driver shows of the same state. Last,
# short runs on a second, large screen at scale 2 and 1.5 check the window's device size, that
# the board is sharp and that its grid lines keep one width there, and that every piece of a
# scrambled photo shows its home's very device pixels at 1.25, 1.5 and 2; a 1 x screen of
# 2560 x 1440 is zoomed by the game's own keys (and clicked at 1.5), a 1024 x 768 screen at
# scale 2 must hold the whole window, and on window-managed screens of 1920 x 1080 and
# 2560 x 1440 every zoom step from a fresh start must show the whole window drawn at its scale,
# read off the root window. The pictures stay in OUT for a reviewer.
#
#   tests/display/real_display.sh [BUILD_DIR [OUT]]
#
# BUILD_DIR holds zolta and zolta-drive (default build/ci); OUT defaults to
# BUILD_DIR/artifacts/real-display; LIBRARY_OPENINGS (default 25) how often the library is
# opened. Needs Debian's xvfb openbox xdotool x11-utils imagemagick, and takes the library's
# photos from mate-backgrounds when it is installed.
# shellcheck disable=SC2017 # p / 2 * TW: the row of cell p, then its pixels
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/ci}" && pwd)
out=${2:-$build/artifacts/real-display}
game_bin=$build/zolta
driver_bin=$build/zolta-drive
tolerance=${DISPLAY_TOLERANCE:-100} # pixels that may differ beyond a 3% colour fuzz

for tool in Xvfb openbox xdotool xwininfo xprop import compare convert; do
    command -v $tool >/dev/null || {
        echo "real display: $tool is missing (apt-get install xvfb openbox xdotool x11-utils imagemagick)"
        exit 1
    }
done
[[ -x "$game_bin" && -x "$driver_bin" ]] || {
    echo "real display: no zolta and zolta-drive in $build"
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
pids=()
forget() { # PID: reaped, so no longer ours to end
    local p kept=()
    for p in "${pids[@]}"; do [[ $p == "$1" ]] || kept+=("$p"); done
    pids=("${kept[@]}")
}
cleanup() { # ends what this script started, by process id, the X server last
    local p i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p=${pids[$i]}
        kill "$p" 2>/dev/null || continue
        for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || continue 2; sleep 0.1; done
        kill -9 "$p" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
started=$SECONDS
report="$out/report.txt"
: >"$report"
note() { echo "$*" | tee -a "$report"; }
fail() {
    note "FAIL: $*"
    if [[ -n "${DISPLAY:-}" ]]; then import -window root "$out/failure-screen.png" 2>/dev/null || true; fi
    [[ -s "$tmp/game.log" ]] && cp "$tmp/game.log" "$out/game.log"
    echo "real display: screenshots in $out"
    exit 1
}
wait_for() { # SECONDS COMMAND...: until the command succeeds
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# ---- an X server of our own on a free display (the server picks it), and a window manager
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/xdisplay" 2>"$tmp/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$tmp/xdisplay" || fail "Xvfb did not start: $(tail -3 "$tmp/xvfb.log")"
DISPLAY=":$(cat "$tmp/xdisplay")"
export DISPLAY
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_ready || fail "openbox did not start: $(tail -3 "$tmp/openbox.log")"
note "real display: Xvfb on $DISPLAY, openbox"

# ---- the picture: four flat colours, so the board can be read off the screen
picture="$tmp/four colours.bmp" # a blank in the name, as players' files have
convert \( -size 160x120 xc:'#D02020' xc:'#20A040' +append \) \
    \( -size 160x120 xc:'#2040D0' xc:'#E0C020' +append \) -append -type TrueColor "BMP3:$picture"
colours=(D02020 20A040 2040D0 E0C020) # the pieces by home position
blank_colour=FFC0C0

# ---- the driver, offscreen, for the reference pictures and the layout
coproc DRV { exec "$driver_bin" --screen 1024x768 --dir "$tmp/driver" 2>"$tmp/driver.err"; }
pids+=("$DRV_PID")
# shellcheck disable=SC2034 # read by session.sh
DRV_ERR=$tmp/driver.err
# shellcheck source=../e2e/lib/session.sh
source "$here/../e2e/lib/session.sh"
drive_geometry() { # NAME: into GX GY GW GH
    drv_send "geometry $1"
    read -r _ GX GY GW GH _ <<<"${LINES[0]}"
}
# The driver's pictures are taken as the real ones: the board holds the focus (a click on its
# last pixel, which is in no cell and does nothing) and the pointer rests off the buttons. The
# pointer first passes over the bar: a button clicked just before a modal dialog opened would
# otherwise keep its hover look, as synthesised input never left it.
drive_shot() { # NAME
    local x sweep=()
    for ((x = 230; x < 580; x += 9)); do sweep+=("move $x 12"); done
    drive_geometry tlrz
    drv_send "${sweep[@]}" "press tlrz $((GW - 1)) $((GH - 1))" \
        "release $((GX + GW - 1)) $((GY + GH - 1))" "move 803 603" "shot tlmain $out/$1-driver.png"
}

# ---- the real game, alone in its program folder, with photos in its library: the sample
# photos the install offers (Debian's mate-backgrounds) or, without them, noisy pictures of
# many sizes, so that thumbnails come one after another as a camera's photos do
mkdir "$tmp/game"
mkdir "$tmp/game/lib"
samples=/usr/share/backgrounds/mate/nature
if [[ -d $samples ]] && (($(find "$samples" -name '*.jpg' | wc -l) >= 6)); then
    for f in $(find "$samples" -name '*.jpg' | sort | head -8); do
        cp "$f" "$tmp/game/lib/TL_$(basename "$f")"
    done
else
    library_colours=(red-yellow blue-green purple-orange teal-white olive-pink navy-gold)
    library_sizes=(4000x3000 1200x900 3200x2400 800x600 2400x1800 1600x1200)
    makers=()
    for ((i = 0; i < ${#library_colours[@]}; i++)); do
        convert -size "${library_sizes[$i]}" "gradient:${library_colours[$i]}" -attenuate 0.4 \
            +noise Gaussian -quality 92 "$tmp/game/lib/TL_photo$i.jpg" &
        makers+=($!)
    done
    for p in "${makers[@]}"; do wait "$p" || fail "the library photos could not be made"; done
fi
cp "$game_bin" "$tmp/game/zolta"
(cd "$tmp" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP \
    QT_QPA_PLATFORM=xcb "$tmp/game/zolta" >"$tmp/game.log" 2>&1) &
game_pid=$!
pids+=("$game_pid")

# The main window: the game's one 806 x 606 window.
main_window() {
    local w
    for w in $(xdotool search --class Zolta 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 806' &&
            xwininfo -id "$w" | grep -q 'Height: 606' && { echo "$w"; return 0; }
    done
    return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
main_shown() { WIN=$(main_window) && viewable "$WIN"; }
wait_for 20 main_shown || fail "no game window (game said: $(head -5 "$tmp/game.log"))"
window_origin() { # into OX OY: the window's top-left on the screen
    OX=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {print $4}')
    OY=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y/ {print $4}')
}
window_origin
[[ "$OX $OY" == "109 81" ]] || fail "the window is at ($OX, $OY), not centred at (109, 81)"
note "real display: game window $WIN at ($OX, $OY), 806 x 606"
CX=$((OX + 3)) CY=$((OY + 3)) # the client area inside the game's 3-pixel border

click_at() { # screen X Y
    xdotool mousemove "$1" "$2"
    sleep 0.15
    xdotool click 1
}
# A command button of the bar, where the driver says it is.
click_button() { # NAME
    drive_geometry fr_cmd
    local fx=$GX fy=$GY
    drive_geometry "$1"
    click_at $((CX + fx + GX + GW / 2)) $((CY + fy + GY + GH / 2))
}
shot() { import -window "$WIN" "$1" 2>/dev/null; }
real_settle() {
    click_at $((CX + BX + BW - 1)) $((CY + BY + BH - 1))
    xdotool mousemove 1020 760
    sleep 0.2
}
differ() { # A B: pixels that differ beyond the fuzz
    local n a="$tmp/differ-a.png" b="$tmp/differ-b.png"
    # The progress panels beside the board are left out: the real game's clock runs in real
    # time, the driver's only by the game's own waits. (Client pixels 0-134 and 675-799 across,
    # 30-590 down, inside the window's 3-pixel border.)
    local panels=(-fill black -draw "rectangle 3,33 137,593" -draw "rectangle 678,33 802,593")
    convert "$1" "${panels[@]}" "$a" && convert "$2" "${panels[@]}" "$b" || { echo error; return; }
    n=$(compare -metric AE -fuzz 3% "$a" "$b" null: 2>&1) || true
    echo "${n%% *}"
}
# Real picture NAME-real.png until it looks like NAME-driver.png (the game paces its animations
# in real time), then a side-by-side picture real | driver | difference.
expect_like_driver() { # NAME
    local name=$1 n=
    local real="$out/$name-real.png" ref="$out/$name-driver.png"
    for _ in $(seq 40); do
        shot "$real"
        n=$(differ "$real" "$ref")
        [[ "$n" =~ ^[0-9]+$ ]] && ((n <= tolerance)) && break
        sleep 0.25
    done
    compare -fuzz 3% "$real" "$ref" "$tmp/diff.png" 2>/dev/null || true
    convert "$real" "$ref" "$tmp/diff.png" +append "$out/$name-side-by-side.png"
    note "  $name: $n pixels differ from the driver's picture"
    if ! [[ "$n" =~ ^[0-9]+$ ]] || ((n > tolerance)); then
        fail "$name: the real window differs from the driver's in $n pixels (see $name-side-by-side.png)"
    fi
}
window_named() { # TITLE: a shown window with exactly that title
    local w
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        viewable "$w" && { echo "$w"; return 0; }
    done
    return 1
}
client_origin() { # WINDOW: into DX DY, its client area on the screen
    DX=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    DY=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
}

# ---- 1. the start: an empty board
drive_geometry tlrz
BX=$GX BY=$GY BW=$GW BH=$GH
drive_shot 1-start
real_settle
expect_like_driver 1-start

# ---- 2. the picture, through the real open-file dialog: its path typed, Return
drv_send "file \"$picture\"" "click cb_new"
drive_shot 2-picture
click_button cb_new
wait_for 10 window_named Open >/dev/null || fail "no open-file dialog after the Open Image button"
dlg=$(window_named Open)
xdotool windowactivate --sync "$dlg" 2>/dev/null || true
import -window "$dlg" "$out/2-open-dialog.png" 2>/dev/null
xdotool type --delay 2 "$picture"
xdotool key Return
gone() { ! window_named "$1" >/dev/null; }
wait_for 10 gone Open || fail "the open-file dialog did not take '$picture'"
drive_geometry tlrz
BX=$GX BY=$GY BW=$GW BH=$GH
real_settle
expect_like_driver 2-picture

# ---- 3. the size dialog: 2 x 2, Resize; the game scrambles at once
drv_send "click cb_resize"
drive_geometry "rzfrm.szopt(0)"
opt_x=$((GX + 10)) opt_y=$((GY + GH / 2))
drive_geometry rzfrm.cb_ok
ok_x=$((GX + GW / 2)) ok_y=$((GY + GH / 2))
drv_send "click rzfrm.szopt(0)" "click rzfrm.cb_ok"
drv_state
TW=${S[TileW]} TH=${S[TileH]}
[[ ${S[GridSize]} == 2 && ${S[PuzzleOn]} == -1 ]] || fail "the driver made no 2 x 2 puzzle"
drive_geometry tlrz
BX=$GX BY=$GY BW=$GW BH=$GH

click_button cb_resize
wait_for 10 window_named "Puzzle Size" >/dev/null || fail "no size dialog after the resize button"
dlg=$(window_named "Puzzle Size")
client_origin "$dlg"
click_at $((DX + opt_x)) $((DY + opt_y))
sleep 0.3
import -window "$dlg" "$out/3-size-dialog.png" 2>/dev/null
click_at $((DX + ok_x)) $((DY + ok_y))
wait_for 10 gone "Puzzle Size" || fail "the size dialog did not close on Resize"

# The board as the screen shows it: the home position of each cell's piece, or b for the blank.
read_board() { # into BOARD (4 entries), from a fresh picture
    local p x y hex k
    shot "$tmp/board.png"
    BOARD=()
    for p in 0 1 2 3; do
        x=$((3 + BX + p % 2 * TW + TW / 2)) y=$((3 + BY + p / 2 * TH + TH / 2))
        hex=$(convert "$tmp/board.png" -format "%[hex:p{$x,$y}]" info:)
        hex=${hex:0:6}
        if [[ $hex == "$blank_colour" ]]; then
            BOARD+=(b)
            continue
        fi
        for k in 0 1 2 3; do [[ $hex == "${colours[$k]}" ]] && BOARD+=("$k") && continue 2; done
        BOARD+=("?$hex")
    done
}
# The scramble walks the blank with the game's own pacing: wait until the board holds still.
previous=""
for _ in $(seq 40); do
    read_board
    [[ "${BOARD[*]}" == "$previous" && "${BOARD[*]}" == *b* ]] && break
    previous="${BOARD[*]}"
    sleep 0.3
done
[[ "${BOARD[*]}" =~ ^[0-3b]\ [0-3b]\ [0-3b]\ [0-3b]$ && "${BOARD[*]}" == *b* ]] ||
    fail "the scrambled board cannot be read off the screen: ${BOARD[*]}"
note "  3-scrambled: the screen shows ${BOARD[*]} (the home of each cell's piece; b the blank)"

# ---- 4. save: the real message box, answered with Return; then load the save back
real_settle
shot "$out/3-scrambled-real.png"
scrambled="${BOARD[*]}"
click_button cb_save
wait_for 10 window_named Saved >/dev/null || fail "no 'Puzzle Saved' box after the save button"
box=$(window_named Saved)
import -window "$box" "$out/4-saved-box.png" 2>/dev/null
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for 10 gone Saved || fail "Return did not close the 'Puzzle Saved' box"
[[ -s "$tmp/game/zolta.pzl" ]] || fail "the save wrote no zolta.pzl beside the game"
note "  4-saved: zolta.pzl of $(stat -c %s "$tmp/game/zolta.pzl") bytes"
# A load fits the picture to the board afresh, so the board may come out a few pixels other
# than the size dialog left it; the driver loads the same file and must show the same window.
click_button cb_load
cp "$tmp/game/zolta.pzl" "$tmp/driver/zolta.pzl"
# With the save's own moves and time, which the panels beside the board show.
cp "$tmp/game/zolta.progress" "$tmp/driver/zolta.progress"
drv_send "click cb_load"
[[ ${#LINES[@]} == 0 ]] || fail "the driver could not load the real game's save: ${LINES[*]}"
drv_state
TW=${S[TileW]} TH=${S[TileH]}
drive_geometry tlrz
BX=$GX BY=$GY BW=$GW BH=$GH
drive_shot 4-loaded
real_settle
expect_like_driver 4-loaded
read_board
[[ "${BOARD[*]}" == "$scrambled" ]] ||
    fail "the loaded board shows ${BOARD[*]}, but ${scrambled} was saved"

# ---- 5. solve: walk the blank round clockwise, reading the board off the screen each time
next_clockwise=(1 3 0 2) # 0 1 / 2 3: 0 -> 1 -> 3 -> 2 -> 0
solved() { [[ "${BOARD[*]}" == "0 1 2 3" ]]; }
moves=0
read_board
while ! solved; do
    ((moves < 20)) || fail "not solved after $moves clicks; the board shows ${BOARD[*]}"
    before="${BOARD[*]}"
    for ((p = 0; p < 4; p++)); do [[ ${BOARD[$p]} == b ]] && break; done
    ((p < 4)) || fail "no blank on the board: ${BOARD[*]}"
    target=${next_clockwise[$p]}
    click_at $((CX + BX + target % 2 * TW + TW / 2)) $((CY + BY + target / 2 * TH + TH / 2))
    moves=$((moves + 1))
    for _ in $(seq 30); do
        read_board
        [[ "${BOARD[*]}" != "$before" ]] && break
        sleep 0.1
    done
done
note "  5-solved: $moves clicks"
# The driver solves its copy from its state the same way.
drv_state
for ((i = 0; i < 20; i++)); do
    [[ ${S[PuzzleOn]} == -1 ]] || break
    t=${next_clockwise[${S[BlankPos]}]}
    drv_send "press tlrz $((t % 2 * TW + TW / 2)) $((t / 2 * TH + TH / 2))" \
        "release $((BX + t % 2 * TW + TW / 2)) $((BY + t / 2 * TH + TH / 2))"
    drv_state
done
[[ ${S[PuzzleOn]} == 0 && ${S[RightCount]} == 4 ]] || fail "the driver did not solve its copy"
drive_shot 5-solved
real_settle
expect_like_driver 5-solved

# ---- 6. minimise with the game's button; the window manager restores the proxy
drv_send "click cb_min" "restore tlmin"
drive_shot 6-restored
click_button cb_min
unmapped() { ! viewable "$WIN"; }
wait_for 10 unmapped || fail "the game window is still shown after the minimise button"
proxy_window() {
    local w
    for w in $(xdotool search --name '^Zolta$' 2>/dev/null); do
        [[ $w == "$WIN" ]] && continue
        xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'Iconic' && { echo "$w"; return 0; }
    done
    return 1
}
wait_for 10 proxy_window >/dev/null || fail "no minimised 'Zolta' window stands in for the game"
proxy=$(proxy_window)
import -window root "$out/6-minimised-screen.png" 2>/dev/null
note "  6-minimised: the game window is unmapped, the iconic proxy 'Zolta' is $proxy"
xdotool windowactivate "$proxy" 2>/dev/null || xdotool windowmap "$proxy"
wait_for 10 main_shown || fail "the game window did not come back when its proxy was restored"
sleep 0.3
window_origin
geometry=$(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[[ "$geometry $OX $OY" == "806x606 109 81" ]] ||
    fail "the restored window is $geometry at ($OX, $OY), not 806x606 at (109, 81)"
proxy_gone() { ! proxy_window >/dev/null; }
wait_for 10 proxy_gone || fail "the proxy window is still there after the restore"
real_settle
expect_like_driver 6-restored

# ---- 7. the library, opened again and again: each thumbnail must come, none may stay on the
# look of a picture still on its way (#4A4D54 with three dots) once its decode is long done.
# The driver decodes before it paints, so only the real screen can show this.
library_openings=${LIBRARY_OPENINGS:-25}
loading_colour=4A4D54
drv_send "click cb_lib"
slots=()
for k in 0 1 2 3 4 5; do
    drive_geometry "libfrm.libimg($k)"
    slots+=("$GX $GY $GW $GH")
done
drive_geometry libfrm.cb_cancel
cancel_x=$((GX + GW / 2)) cancel_y=$((GY + GH / 2))
drv_send "click libfrm.cb_cancel"
shot_of() { import -window "$1" "$2" 2>/dev/null; }
# Slots of the library window that show the loading look at two points, from a fresh picture.
loading_slots() { # WINDOW: into LOADING (slot numbers)
    local k x y w h format="" hex=()
    shot_of "$1" "$tmp/library.png"
    for k in 0 1 2 3 4 5; do
        read -r x y w h <<<"${slots[$k]}"
        format+="%[hex:p{$((x + 6)),$((y + 6))}]%[hex:p{$((x + w / 4)),$((y + h / 4))}] "
    done
    read -r -a hex <<<"$(convert "$tmp/library.png" -format "$format" info:)"
    LOADING=()
    for k in 0 1 2 3 4 5; do
        [[ ${hex[$k]:-} == "$loading_colour"*"$loading_colour"* ]] && LOADING+=("$k")
    done
    return 0
}
stuck=0
stuck_openings=0
for ((n = 1; n <= library_openings; n++)); do
    click_button cb_lib
    # Found at once, so the drags below come while the thumbnails are on their way.
    lib=""
    for _ in $(seq 500); do lib=$(window_named "Picture Library") && break; done
    [[ -n $lib ]] || fail "no library window after the Image Library button (opening $n)"
    # Meanwhile the player drags the window past the screen's top-left corner and back, so the
    # window system asks for an L of it again and again: two parts in one paint.
    client_origin "$lib"
    for _ in $(seq 12); do
        xdotool windowmove "$lib" $((DX - 200)) $((DY - 260))
        xdotool windowmove "$lib" "$DX" "$DY"
    done
    sleep 0.5
    # A thumbnail may be slow; one that still shows it is on its way after 3 s is stuck.
    for _ in $(seq 10); do
        loading_slots "$lib"
        ((${#LOADING[@]} == 0)) && break
        sleep 0.3
    done
    if ((${#LOADING[@]} > 0)); then
        stuck=$((stuck + ${#LOADING[@]}))
        stuck_openings=$((stuck_openings + 1))
        cp "$tmp/library.png" "$out/7-library-stuck-$n.png"
        note "  7-library: opening $n: slots ${LOADING[*]} stay 'loading'"
    fi
    ((n == 1)) && cp "$tmp/library.png" "$out/7-library.png"
    client_origin "$lib"
    click_at $((DX + cancel_x)) $((DY + cancel_y))
    wait_for 10 gone "Picture Library" || fail "the library did not close on Cancel (opening $n)"
    sleep 0.8 # the picture in play is loaded again and framed, taking no input meanwhile
done
note "  7-library: $library_openings openings, $stuck thumbnails stuck 'loading' in $stuck_openings of them"
((stuck == 0)) || fail "$stuck library thumbnails stayed 'loading' (see 7-library-stuck-*.png)"

# ---- 8. exit: nothing is in play, so the game ends at once
click_button cb_exit
ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 10 ended || fail "the exit button did not end the game"
rc=0
wait "$game_pid" || rc=$?
forget "$game_pid"
[[ $rc == 0 ]] || fail "the game ended with status $rc"
import -window root "$out/8-after-exit-screen.png" 2>/dev/null
said=$(grep -v '^$' "$tmp/game.log" || true)
[[ -z "$said" ]] || note "  the game printed: $said"
note "  8-exit: the game ended with status 0"

to_driver=${DRV[1]}
drv_pid=$DRV_PID # gone from the shell as soon as the driver ends
exec {to_driver}>&- # the end of its input ends the driver
wait "$drv_pid" 2>/dev/null || fail "the driver ended badly: $(cat "$tmp/driver.err")"
forget "$drv_pid"
cp "$tmp/game.log" "$out/game.log"

# ---- 8. a HiDPI screen: a second X server as large as a 2 x laptop's, the game at scale 2
# (QT_SCALE_FACTOR), a detailed photo on the board. The window must come out 1612 x 1212 device
# pixels and the board must hold the photo at those pixels, not a 1 x board doubled.
Xvfb -displayfd 3 -screen 0 2732x1536x24 -nolisten tcp 3>"$tmp/xdisplay2" 2>"$tmp/xvfb2.log" &
pids+=($!)
wait_for 20 test -s "$tmp/xdisplay2" || fail "the 2 x Xvfb did not start: $(tail -3 "$tmp/xvfb2.log")"
hidpi_display=":$(cat "$tmp/xdisplay2")"
photo="$tmp/detail.jpg"
convert -seed 17 -size 1600x1200 plasma:fractal -attenuate 0.5 +noise Uniform -quality 95 "$photo"
DISPLAY=$hidpi_display QT_SCALE_FACTOR=2 "$driver_bin" --display --screen 1366x768 \
    --dir "$tmp/hidpi" >"$tmp/hidpi.out" 2>"$tmp/hidpi.err" <<SCRIPT &
file "$photo"
click cb_new
geometry tlrz
shot tlmain "$out/8-hidpi-driver.png"
echo shot
wait 4000
SCRIPT
hidpi_pid=$!
pids+=("$hidpi_pid")
hidpi_window() {
    local w
    for w in $(DISPLAY=$hidpi_display xdotool search --name '^Zolta$' 2>/dev/null); do
        DISPLAY=$hidpi_display xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' &&
            { echo "$w"; return 0; }
    done
    return 1
}
hidpi_shot() { grep -q '^shot$' "$tmp/hidpi.out" 2>/dev/null; }
wait_for 20 hidpi_shot || fail "the 2 x game took no picture: $(tail -3 "$tmp/hidpi.err")"
hwin=$(hidpi_window) || fail "no game window on the 2 x screen"
hsize=$(DISPLAY=$hidpi_display xwininfo -id "$hwin" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
DISPLAY=$hidpi_display import -window "$hwin" "$out/8-hidpi-real.png" 2>/dev/null
wait "$hidpi_pid" || fail "the 2 x driver ended badly: $(cat "$tmp/hidpi.err")"
forget "$hidpi_pid"
[[ $hsize == 1612x1212 ]] || fail "the 2 x window is $hsize device pixels, not 1612x1212"
read -r _ GX GY GW GH _ < <(grep '^tlrz ' "$tmp/hidpi.out")
# The board in device pixels: its logical place doubled, inside the 3-pixel border.
board_crop="$((GW * 2 - 2))x$((GH * 2 - 2))+$(((GX + 3) * 2 + 2))+$(((GY + 3) * 2 + 2))"
for which in driver real; do
    shotfile="$out/8-hidpi-$which.png"
    size=$(identify -format '%wx%h' "$shotfile")
    [[ $size == 1612x1212 ]] || fail "the 2 x $which picture is $size, not 1612x1212"
    convert "$shotfile" -crop "$board_crop" +repage "$tmp/board2.png"
    # A doubled board is unchanged by keeping one pixel of each 2 x 2 block and doubling it.
    convert "$tmp/board2.png" -sample 50% -sample 200% "$tmp/board2-doubled.png"
    total=$(identify -format '%[fx:w*h]' "$tmp/board2.png")
    changed=$(compare -metric AE "$tmp/board2.png" "$tmp/board2-doubled.png" null: 2>&1) || true
    changed=${changed%% *}
    note "  8-hidpi $which: $size, $changed of $total board pixels differ from the board doubled"
    [[ $changed =~ ^[0-9]+$ ]] && ((changed * 2 > total)) ||
        fail "the 2 x $which board looks doubled: $changed of $total pixels not doubled"
done

# ---- 9. the same screen at scale 1.5: a scrambled 6 x 6 board on screen, where cells begin on
# half device pixels; every grid line the middle row and column of the board cross is two device
# pixels wide, the outer ones included.
dim="$tmp/dim.jpg" # no pure white in it, so only the grid is white
convert "$photo" -evaluate multiply 0.85 "$dim"
DISPLAY=$hidpi_display QT_SCALE_FACTOR=1.5 "$driver_bin" --display --screen 1366x768 \
    --dir "$tmp/hidpi15" >"$tmp/hidpi15.out" 2>"$tmp/hidpi15.err" <<SCRIPT &
file "$dim"
click cb_new
click cb_scramble
geometry tlrz
echo ready
wait 4000
SCRIPT
hidpi_pid=$!
pids+=("$hidpi_pid")
ready() { grep -q '^ready$' "$tmp/hidpi15.out" 2>/dev/null; }
wait_for 20 ready || fail "the 1.5 x game did not start: $(tail -3 "$tmp/hidpi15.err")"
sleep 0.5
hwin=$(hidpi_window) || fail "no game window at scale 1.5"
DISPLAY=$hidpi_display import -window "$hwin" "$out/9-scale-1.5-real.png" 2>/dev/null
wait "$hidpi_pid" || fail "the 1.5 x driver ended badly: $(cat "$tmp/hidpi15.err")"
forget "$hidpi_pid"
size=$(identify -format '%wx%h' "$out/9-scale-1.5-real.png")
[[ $size == 1209x909 ]] || fail "the 1.5 x window is $size, not 1209x909"
read -r _ GX GY GW GH _ < <(grep '^tlrz ' "$tmp/hidpi15.out")
white_runs() { # GEOMETRY: the lengths of the runs of pure white along a one-pixel strip
    convert "$out/9-scale-1.5-real.png" -crop "$1" +repage txt:- |
        awk 'NR > 1 { if ($0 ~ /#FFFFFF/) run++; else if (run) { printf "%d ", run; run = 0 } }
             END { if (run) printf "%d ", run }'
}
# Inside a cell, off the lines the other way; the strips span the board and a pixel beyond.
mid_y=$(((GY + 3 + GH / 2 + 20) * 3 / 2)) mid_x=$(((GX + 3 + GW / 2 + 20) * 3 / 2))
left=$(((GX + 3) * 3 / 2 - 1)) top=$(((GY + 3) * 3 / 2 - 1))
across=$(white_runs "$((GW * 3 / 2 + 3))x1+$left+$mid_y")
down=$(white_runs "1x$((GH * 3 / 2 + 3))+$mid_x+$top")
note "  9-scale-1.5: 1209x909; grid lines across the board: $across/ down: $down"
for run in $across $down; do
    [[ $run == 2 ]] || fail "at scale 1.5 a grid line is $run device pixels wide (across: $across, down: $down)"
done
[[ $(wc -w <<<"$across") -ge 2 && $(wc -w <<<"$down") -ge 2 ]] ||
    fail "at scale 1.5 the board shows no grid lines (across: $across, down: $down)"

# ---- 10. pieces exact at every scale: a photo shown whole, then scrambled as 6 x 6 and
# 7 x 7 at 1.25, 1.5 and 2; every piece must show its home place's very device pixels.
scramble_and_shoot() { # SCALE GRID: the whole picture and the board in play, shot by the driver
    local scale=$1 grid=$2 name="10-pieces-$1-$2" size=""
    [[ $grid == 6 ]] || size="click cb_resize
click rzfrm.szopt($((grid - 2)))
click rzfrm.cb_ok"
    DISPLAY=$hidpi_display QT_SCALE_FACTOR=$scale "$driver_bin" --display \
        --dir "$tmp/pieces-$scale-$grid" >"$tmp/$name.out" 2>"$tmp/$name.err" <<SCRIPT ||
file "$ladybird"
click cb_new
$size
file "$ladybird"
click cb_new
geometry tlrz
shot tlmain "$out/$name-whole.png"
click cb_scramble
shot tlmain "$out/$name-played.png"
state
SCRIPT
        fail "the driver at $scale ($grid x $grid) ended badly: $(tail -3 "$tmp/$name.err")"
    local GX GY tw th blank homes
    read -r _ GX GY _ < <(grep '^tlrz ' "$tmp/$name.out")
    v() { sed -n "s/^$1=//p" "$tmp/$name.out"; }
    tw=$(v TileW) th=$(v TileH) blank=$(v BlankPos) homes=$(v Board)
    convert "$out/$name-whole.png" -depth 8 "ppm:$tmp/whole.ppm"
    convert "$out/$name-played.png" -depth 8 "ppm:$tmp/played.ppm"
    # shellcheck disable=SC2086 # the homes are words
    result=$(python3 "$here/pieces_exact.py" "$tmp/whole.ppm" "$tmp/played.ppm" "$scale" \
        "$GX" "$GY" "$tw" "$th" "$grid" "$blank" $homes) ||
        fail "at scale $scale, $grid x $grid: $result"
    note "  $name: $result"
}
ladybird=/usr/share/backgrounds/mate/nature/LadyBird.jpg
[[ -f $ladybird ]] || ladybird=$photo
for scale in 1.25 1.5 2; do
    for grid in 6 7; do scramble_and_shoot "$scale" "$grid"; done
done

# ---- 11. the game's own zoom on a 1 x screen of 2560 x 1440 with openbox: Ctrl+= steps 1 -> 1.25 -> 1.5, the
# window's device size follows, a puzzle in play goes on as it was, Ctrl+0 goes back, zooming
# out stops at 1, and the zoom is kept for the next start.
# A window manager on this server too: its configure of the grown window comes after the game's
# own repaint, as on a player's desktop.
start_wm_display() { # WxH NAME: an X server of that size with openbox, into NEW_DISPLAY
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$tmp/xdisplay-$2" 2>"$tmp/xvfb-$2.log" &
    pids+=($!)
    wait_for 20 test -s "$tmp/xdisplay-$2" || fail "the $1 Xvfb did not start: $(tail -3 "$tmp/xvfb-$2.log")"
    NEW_DISPLAY=":$(cat "$tmp/xdisplay-$2")"
    DISPLAY=$NEW_DISPLAY openbox --sm-disable >"$tmp/openbox-$2.log" 2>&1 &
    pids+=($!)
    wm_on() { DISPLAY=$NEW_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 20 wm_on || fail "openbox did not start on the $1 screen: $(tail -3 "$tmp/openbox-$2.log")"
}
start_wm_display 2560x1440 wide
wide_display=$NEW_DISPLAY
zoom_run() { # NAME: the driver on the wide screen, the script on standard input
    DISPLAY=$wide_display "$driver_bin" --display --dir "$tmp/zoom" >"$tmp/$1.out" 2>"$tmp/$1.err" ||
        fail "the zoom run $1 ended badly: $(tail -3 "$tmp/$1.err")"
}
DISPLAY=$wide_display "$driver_bin" --display --dir "$tmp/zoom" >"$tmp/zoom.out" \
    2>"$tmp/zoom.err" <<SCRIPT &
file "$ladybird"
click cb_new
key Ctrl+=
key Ctrl+=
shot tlmain "$out/11-zoom-whole-1.5.png"
key Ctrl+0
click cb_scramble
shot tlmain "$out/11-zoom-1.png"
key Ctrl+=
shot tlmain "$out/11-zoom-1.25.png"
key Ctrl+Shift+=
shot tlmain "$out/11-zoom-1.5.png"
geometry tlrz
state
echo ready
wait 3000
state
key Ctrl+0
shot tlmain "$out/11-zoom-back.png"
key Ctrl+-
shot tlmain "$out/11-zoom-out.png"
key Ctrl+=
SCRIPT
zoom_pid=$!
pids+=("$zoom_pid")
zoom_ready() { grep -q '^ready$' "$tmp/zoom.out" 2>/dev/null; }
wait_for 20 zoom_ready || fail "the zoom run did not start: $(tail -3 "$tmp/zoom.err")"
# A real click at 1.5, just inside the top-left corner of a cell beside the blank (two device
# pixels past its grid line): the piece there must slide, so the pointer maps exactly.
zv() { sed -n "s/^$1=//p" "$tmp/zoom.out" | head -1; }
read -r _ GX GY _ < <(grep '^tlrz ' "$tmp/zoom.out")
ztw=$(zv TileW) zth=$(zv TileH) zblank=$(zv BlankPos) zgrid=$(zv GridSize)
zcell=$((zblank % zgrid > 0 ? zblank - 1 : zblank + 1))
zwin=""
for w in $(DISPLAY=$wide_display xdotool search --name '^Zolta$' 2>/dev/null); do
    DISPLAY=$wide_display xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && zwin=$w
done
[[ -n $zwin ]] || fail "no zoomed game window"
read -r ZX ZY < <(DISPLAY=$wide_display xwininfo -id "$zwin" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
zpx=$(python3 -c "print($ZX + round((3 + $GX + $zcell % $zgrid * $ztw) * 1.5) + 4)")
zpy=$(python3 -c "print($ZY + round((3 + $GY + $zcell // $zgrid * $zth) * 1.5) + 4)")
DISPLAY=$wide_display xdotool mousemove "$zpx" "$zpy" click 1
wait "$zoom_pid" || fail "the zoom run ended badly: $(tail -3 "$tmp/zoom.err")"
forget "$zoom_pid"
for want in 1:806x606 1.25:1008x758 1.5:1209x909 back:806x606 out:806x606; do
    size=$(identify -format '%wx%h' "$out/11-zoom-${want%%:*}.png")
    [[ $size == "${want#*:}" ]] || fail "zoom ${want%%:*}: the window is $size, not ${want#*:}"
done
# The pieces drawn again at 1.5 are the very pixels of the picture shown whole at 1.5.
convert "$out/11-zoom-whole-1.5.png" -depth 8 "ppm:$tmp/whole.ppm"
convert "$out/11-zoom-1.5.png" -depth 8 "ppm:$tmp/played.ppm"
# shellcheck disable=SC2046 # the homes are words
result=$(python3 "$here/pieces_exact.py" "$tmp/whole.ppm" "$tmp/played.ppm" 1.5 "$GX" "$GY" \
    "$ztw" "$zth" "$zgrid" "$zblank" $(sed -n 's/^Board=//p' "$tmp/zoom.out" | head -1)) ||
    fail "after zooming a puzzle in play to 1.5: $result"
# The puzzle in play went on through the zooms: only the click's slide changed it.
mapfile -t boards < <(grep '^Board=' "$tmp/zoom.out")
[[ ${#boards[@]} == 2 ]] || fail "the zoom run printed ${#boards[@]} boards"
zafter=$(sed -n 's/^BlankPos=//p' "$tmp/zoom.out" | tail -1)
[[ $zafter == "$zcell" ]] ||
    fail "a click at ($zpx, $zpy) for cell $zcell at zoom 1.5 left the blank at $zafter"
read -r -a b0 <<<"${boards[0]#Board=}"
read -r -a b1 <<<"${boards[1]#Board=}"
zold=${b0[zblank]}
b0[zblank]=${b0[zcell]} b0[zcell]=$zold
[[ ${b0[*]} == "${b1[*]}" ]] || fail "the zoom changed the puzzle: ${boards[0]} / ${boards[1]}"
zoom_run zoom-again <<SCRIPT
shot tlmain "$out/11-zoom-restart.png"
SCRIPT
size=$(identify -format '%wx%h' "$out/11-zoom-restart.png")
[[ $size == 1008x758 ]] || fail "after a restart the zoomed window is $size, not 1008x758"
note "  11-zoom: 806x606, 1008x758, 1209x909, back to 806x606, out stops there; kept: $size;" \
    "zoomed in play: $result"

# ---- 12. a small screen at scale 2: 1024 x 768 (the first X server) with QT_SCALE_FACTOR=2,
# where the window at 2 would be 1612 x 1212. The whole window must be on the screen.
QT_SCALE_FACTOR=2 "$driver_bin" --display --dir "$tmp/small2" >"$tmp/small2.out" \
    2>"$tmp/small2.err" <<SCRIPT &
echo ready
wait 4000
SCRIPT
small_pid=$!
pids+=("$small_pid")
small_ready() { grep -q '^ready$' "$tmp/small2.out" 2>/dev/null; }
wait_for 20 small_ready || fail "the scale 2 game on 1024 x 768 did not start: $(tail -3 "$tmp/small2.err")"
sleep 0.5
swin=""
for w in $(xdotool search --name '^Zolta$' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && swin=$w
done
[[ -n $swin ]] || fail "no game window at scale 2 on 1024 x 768"
read -r SX SY SW SH < <(xwininfo -id "$swin" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
import -window root "$out/12-small-screen-2.png" 2>/dev/null
wait "$small_pid" || fail "the scale 2 driver ended badly: $(cat "$tmp/small2.err")"
forget "$small_pid"
((SX >= 0 && SY >= 0 && SX + SW <= 1024 && SY + SH <= 768)) ||
    fail "at scale 2 on 1024 x 768 the window is ${SW}x$SH at ($SX, $SY): off the screen"
note "  12-small-screen-2: ${SW}x$SH at ($SX, $SY), all on the screen"

# ---- 13. every zoom step from a fresh start, on window-managed screens of 1920 x 1080 and
# 2560 x 1440: the real game, started at 1 with no zoom remembered, loads a saved puzzle (so
# the board and the progress panels beside it are drawn) and is zoomed in by real keys until
# the screen holds no larger step. After each step the window is read from the root window, as
# the player sees it, and must be the driver's picture of the same step: no strip left
# unpainted, the bar, the frame, the board and the panels' text all drawn at the new scale.
"$driver_bin" --dir "$tmp/zoom-save" <<SCRIPT >/dev/null 2>"$tmp/zoom-save.err" ||
file "$ladybird"
click cb_new
click cb_scramble
click cb_save
SCRIPT
    fail "the puzzle for the zoom steps was not saved: $(tail -3 "$tmp/zoom-save.err")"
zoom_fresh() { # WxH DISPLAY STEPS...: STEPS as ZOOM:WxH, the window's device size after each
    local screen=$1 display=$2 name w step size want ref real n
    shift 2
    name=13-fresh-$screen
    mkdir "$tmp/$name" "$tmp/$name-driver"
    for folder in "$tmp/$name" "$tmp/$name-driver"; do
        cp "$tmp/zoom-save/zolta.pzl" "$tmp/zoom-save/zolta.progress" "$folder/"
    done
    local script="key Ctrl+R"$'\n'"shot tlmain $out/$name-1-driver.png"$'\n'
    for step in "$@"; do script+="key Ctrl+="$'\n'"shot tlmain $out/$name-${step%%:*}-driver.png"$'\n'; done
    "$driver_bin" --screen "$screen" --dir "$tmp/$name-driver" <<<"$script" >"$tmp/$name.out" 2>"$tmp/$name.err" ||
        fail "the driver's zoom steps on $screen ended badly: $(tail -3 "$tmp/$name.err")"
    cp "$game_bin" "$tmp/$name/zolta"
    (cd "$tmp" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP \
        DISPLAY="$display" QT_QPA_PLATFORM=xcb "$tmp/$name/zolta" >"$tmp/$name.log" 2>&1) &
    local fresh_pid=$!
    pids+=("$fresh_pid")
    fresh_window() {
        local c
        for c in $(DISPLAY=$display xdotool search --class Zolta 2>/dev/null); do
            DISPLAY=$display xwininfo -id "$c" 2>/dev/null | grep -q 'Map State: IsViewable' &&
                DISPLAY=$display xwininfo -id "$c" | grep -q 'Width: 806' && { echo "$c"; return 0; }
        done
        return 1
    }
    wait_for 20 fresh_window >/dev/null || fail "no game window on $screen: $(head -3 "$tmp/$name.log")"
    w=$(fresh_window)
    DISPLAY=$display xdotool mousemove 0 0
    DISPLAY=$display xdotool windowactivate --sync "$w" key --clearmodifiers ctrl+r 2>/dev/null ||
        DISPLAY=$display xdotool key --window "$w" ctrl+r
    fresh_size() { DISPLAY=$display xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
    local sizes=() results=()
    for step in 1:806x606 "$@"; do
        want=${step#*:} ref="$out/$name-${step%%:*}-driver.png" real="$out/$name-${step%%:*}-real.png"
        if [[ ${step%%:*} != 1 ]]; then
            DISPLAY=$display xdotool windowactivate --sync "$w" key --clearmodifiers ctrl+equal 2>/dev/null ||
                DISPLAY=$display xdotool key --window "$w" ctrl+equal
        fi
        size_is() { [[ $(fresh_size) == "$want" ]]; }
        wait_for 10 size_is || fail "zoom ${step%%:*} on $screen: the window is $(fresh_size), not $want"
        # The whole window as the screen shows it, until it looks like the driver's picture.
        for _ in $(seq 40); do
            read -r ZX ZY < <(DISPLAY=$display xwininfo -id "$w" |
                awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
            DISPLAY=$display import -window root -crop "$want+$ZX+$ZY" +repage "$real" 2>/dev/null
            n=$(compare -metric AE -fuzz 3% "$real" "$ref" null: 2>&1) || true
            n=${n%% *}
            [[ $n =~ ^[0-9]+$ ]] && ((n <= tolerance)) && break
            sleep 0.25
        done
        compare -fuzz 3% "$real" "$ref" "$tmp/diff.png" 2>/dev/null || true
        convert "$real" "$ref" "$tmp/diff.png" +append "$out/$name-${step%%:*}-side-by-side.png"
        [[ $n =~ ^[0-9]+$ ]] && ((n <= tolerance)) ||
            fail "zoom ${step%%:*} on $screen: the screen differs from the driver's picture in $n pixels (see $name-${step%%:*}-side-by-side.png)"
        results+=("${step%%:*}: $n")
    done
    # No step beyond the last: the screen holds none.
    DISPLAY=$display xdotool key --window "$w" ctrl+equal
    sleep 0.5
    [[ $(fresh_size) == "$want" ]] ||
        fail "on $screen the zoom went past its last step: $(fresh_size)"
    kill "$fresh_pid" 2>/dev/null
    wait "$fresh_pid" 2>/dev/null || true
    forget "$fresh_pid"
    note "  $name: pixels unlike the driver's at each step: ${results[*]}"
}
start_wm_display 1920x1080 full-hd
zoom_fresh 1920x1080 "$NEW_DISPLAY" 1.25:1008x758 1.5:1209x909 1.75:1411x1061
zoom_fresh 2560x1440 "$wide_display" 1.25:1008x758 1.5:1209x909 1.75:1411x1061 2:1612x1212

note "real display: ok in $((SECONDS - started)) s; screenshots in $out"
