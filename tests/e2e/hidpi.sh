#!/usr/bin/env bash
# The driver on screens of scale 2 and 1.5 (QT_SCALE_FACTOR, which the offscreen platform
# honours): `shot` saves the window's device pixels, `pixel` reads where a logical pixel begins,
# and `ratio` moves the game to a screen of another scale while it runs.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

# png_size FILE: WIDTHxHEIGHT from the PNG header.
png_size() {
    local b
    read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

for scale in 2:1612x1212 1.5:1209x909 1:806x606; do
    factor=${scale%%:*} want=${scale#*:}
    shotfile="$E2E_TMP/shot-$factor.png"
    # A screen as large as a 2 x laptop's: the offscreen one (800 x 600) fits no window above 1.
    QT_SCALE_FACTOR=$factor drive --screen 1366x768 <<EOF
file "$ZOLTA_FIXTURES/pictures/quad.jpg"
click cb_new
shot tlmain "$shotfile"
geometry tlrz
pixel tlrz 10 10
pixel tlmain 156 119
EOF
    expect_rc "shot at $factor" 0
    got=$(png_size "$shotfile")
    [[ $got == "$want" ]] || fail "shot at $factor: $got, not $want"
    # The board's own pixel and the window's at the same place agree: one rounding for both.
    mapfile -t lines <<<"$OUT"
    [[ ${lines[0]} == "tlrz 146 109 "* ]] || fail "board at $factor: ${lines[0]}"
    [[ ${lines[1]} == "${lines[2]}" ]] || fail "at $factor the board's pixel ${lines[1]} is ${lines[2]} on screen"
done

# A change of scale while a picture is shown: it stays whole, at the same logical figures.
drive <<EOF
file "$ZOLTA_FIXTURES/pictures/quad.jpg"
click cb_new
geometry tlrz
pixel tlrz 100 100
ratio 1.5
geometry tlrz
pixel tlrz 100 100
pixel tlrz_s 100 100
ratio 0
EOF
expect_rc "ratio" 0
mapfile -t lines <<<"$OUT"
[[ ${lines[0]} == "${lines[2]}" ]] || fail "the board moved with the scale: ${lines[0]} / ${lines[2]}"
[[ ${lines[3]} == "${lines[4]}" ]] || fail "after the change the board shows ${lines[3]}, not ${lines[4]}"

# The game's own zoom on a 1 x screen of 2560 x 1440: each key's window in device pixels, a
# puzzle in play unchanged through it, no zoom under the help panel, and the zoom kept beside
# the saved puzzle for the next start.
zdir="$E2E_TMP/zoom"
zshots=()
zscript=$'file "'"$ZOLTA_FIXTURES/pictures/quad.jpg"$'"\nclick cb_new\nclick cb_scramble\nstate'
for k in Ctrl+= Ctrl+Shift+= Ctrl+Num++ Ctrl+Num+- Ctrl+- Ctrl+0 Ctrl+- Ctrl+Num+0 F1 Ctrl+= Escape Ctrl++; do
    zshots+=("$k")
    zscript+=$'\nkey '"$k"$'\nshot tlmain "'"$E2E_TMP/zoom-${#zshots[@]}.png"'"'
done
drive --screen 2560x1440 --dir "$zdir" <<<"$zscript"$'\nstate'
expect_rc "zoom keys" 0
want=(1008x758 1209x909 1411x1061 1209x909 1008x758 806x606 806x606 806x606 806x606 806x606 806x606 1008x758)
for i in "${!zshots[@]}"; do
    got=$(png_size "$E2E_TMP/zoom-$((i + 1)).png")
    [[ $got == "${want[$i]}" ]] || fail "after key ${zshots[$i]}: $got, not ${want[$i]}"
done
mapfile -t boards < <(grep '^Board=' <<<"$OUT")
[[ ${#boards[@]} == 2 && ${boards[0]} == "${boards[1]}" ]] || fail "the zoom changed the puzzle: ${boards[*]}"
[[ $(<"$zdir/zolta.conf") == zoom=1.25 ]] || fail "the zoom kept is $(<"$zdir/zolta.conf")"
# Kept for the next start; a damaged file, or a step too large for the screen, is not.
for case in "zoom=1.25:2560x1440:1008x758" "zoom=9:2560x1440:806x606" $'\x01junk:2560x1440:806x606' \
    "zoom=3:1366x768:1008x758"; do
    IFS=: read -r text screen size <<<"$case"
    printf '%s\n' "$text" >"$zdir/zolta.conf"
    drive --screen "$screen" --dir "$zdir" <<<"shot tlmain \"$E2E_TMP/zoom-start.png\""
    expect_rc "start with $text" 0
    got=$(png_size "$E2E_TMP/zoom-start.png")
    [[ $got == "$size" ]] || fail "a start with \"$text\" on $screen: $got, not $size"
done
# A zoom key keeps the settings it does not know.
printf 'sound=off\nzoom=1.25\ntheme=dark\n' >"$zdir/zolta.conf"
drive --screen 2560x1440 --dir "$zdir" <<<"key Ctrl+="
expect_rc "zoom with other settings" 0
[[ $(<"$zdir/zolta.conf") == $'sound=off\nzoom=1.5\ntheme=dark' ]] ||
    fail "a zoom key left the settings as: $(<"$zdir/zolta.conf")"
# A screen too small for the window at its own ratio: the largest step that fits, centred
# within the screen.
QT_SCALE_FACTOR=2 drive --screen 512x384 --dir "$E2E_TMP/small" <<<$'shot tlmain "'"$E2E_TMP/small.png"$'"\ngeometry tlmain'
expect_rc "scale 2 on 1024 x 768" 0
got=$(png_size "$E2E_TMP/small.png")
[[ $got == 1008x758 ]] || fail "scale 2 on 1024 x 768: $got, not 1008x758"

drive <<<"ratio -1"
expect_rc "bad ratio" 2

e2e_done
