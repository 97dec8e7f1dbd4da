#!/usr/bin/env bash
# A whole game through the driver, as a player plays it: open a picture, make it 2 x 2, scramble
# and solve it by sliding, switch to the drag type, scramble and solve it by dragging (through the
# tray), each time reading the board from the driver's state. The end must show the whole
# picture in its red frame.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

coproc DRV { exec "$ZOLTA_DRIVER" 2>"$E2E_TMP/driver.err"; }
# shellcheck disable=SC2153 # coproc sets DRV_PID
drv_pid=$DRV_PID
to_driver=${DRV[1]}
# shellcheck disable=SC2034 # read by lib/session.sh
DRV_ERR=$E2E_TMP/driver.err
# shellcheck source=lib/session.sh
source "$(dirname "$0")/lib/session.sh"

# send LINE...: runs the lines and collects what they print into LINES (an array).
send() { drv_send "$@" || e2e_done; }

# state: reads the shared state into S[Name]=value; BOARD and TRAY as arrays.
state() {
    drv_state || e2e_done
    read -r -a BOARD <<<"${S[Board]}"
    read -r -a TRAY <<<"${S[Tray]}"
}

# geometry NAME: sets GX GY GW GH of a control.
geometry() {
    send "geometry $1"
    read -r _ GX GY GW GH _ <<<"${LINES[0]}"
}

# The centre of board cell P in board pixels (CX CY) and in form pixels (FX FY).
cell_centre() {
    local n=${S[GridSize]} w=${S[TileW]} h=${S[TileH]}
    CX=$(($1 % n * w + w / 2))
    CY=$(($1 / n * h + h / 2))
    FX=$((BX + CX))
    FY=$((BY + CY))
}

# The board shows the whole picture: the board and the scaled picture agree in every cell.
expect_whole_picture() {
    local p
    for ((p = 0; p < ${S[TileCount]}; p++)); do
        cell_centre "$p"
        send "pixel tlrz $CX $CY" "pixel tlrz_s $CX $CY"
        [[ "${LINES[0]}" == "${LINES[1]}" ]] || fail "$1: cell $p shows ${LINES[0]}, not ${LINES[1]}"
    done
    send "visible tlfr_t" "visible tlfr_l"
    [[ "${LINES[*]}" == "tlfr_t 1 tlfr_l 1" ]] || fail "$1: the red frame is not shown (${LINES[*]})"
}

# --- open the picture and make the puzzle 2 x 2; the size dialog scrambles it at once
send "file $ZOLTA_FIXTURES/play/tiles.bmp" "click cb_new"
send "click cb_resize" "click rzfrm.szopt(0)" "click rzfrm.cb_ok"
state
[[ "${S[GridSize]} ${S[GameType]} ${S[PuzzleOn]}" == "2 S -1" ]] ||
    fail "after resizing: GridSize=${S[GridSize]} GameType=${S[GameType]} PuzzleOn=${S[PuzzleOn]}"
geometry tlrz
BX=$GX BY=$GY

# --- sliding: walking the blank round the same way passes every position of a 2 x 2 puzzle
next_clockwise=(1 3 0 2) # 0 1 / 2 3: 0 -> 1 -> 3 -> 2 -> 0
moves=0
while [[ "${S[PuzzleOn]}" == -1 ]] && ((moves < 12)); do
    cell_centre "${next_clockwise[${S[BlankPos]}]}"
    send "press tlrz $CX $CY" "release $FX $FY"
    moves=$((moves + 1))
    state
done
[[ "${S[PuzzleOn]} ${S[RightCount]}" == "0 4" ]] ||
    fail "sliding: not solved after $moves moves (Board=${S[Board]})"
expect_whole_picture "sliding"

# --- the drag type: no question while nothing is in play, then a fresh deal
send "click cb_type" "click cb_scramble"
[[ "${LINES[*]}" != *msgbox* ]] || fail "drag type: asked ${LINES[*]}"
state
[[ "${S[GameType]} ${S[PuzzleOn]}" == "D -1" ]] ||
    fail "drag type: GameType=${S[GameType]} PuzzleOn=${S[PuzzleOn]}"
geometry tlrz
BX=$GX BY=$GY

# Park the piece of cell 0 in tray slot 1 first, so the solution goes through the tray.
geometry "tlpcs(1)"
cell_centre 0
send "press tlrz $CX $CY" "move $((GX + GW / 2 + 4)) $((GY + GH / 2 + 4))" \
    "release $((GX + GW / 2 + 4)) $((GY + GH / 2 + 4))"
state
[[ "${BOARD[0]}" == -1 && "${TRAY[1]}" -ge 0 ]] ||
    fail "parking: Board=${S[Board]} Tray=${S[Tray]}"

# Then every piece to its own cell, from wherever it lies.
for ((h = 0; h < ${S[TileCount]}; h++)); do
    state
    [[ "${BOARD[$h]}" == "$h" ]] && continue
    from=""
    for ((p = 0; p < ${S[TileCount]}; p++)); do [[ "${BOARD[$p]}" == "$h" ]] && from="tlrz $p"; done
    for ((i = 0; i < ${S[GridSize]}; i++)); do [[ "${TRAY[$i]}" == "$h" ]] && from="tlpcs $i"; done
    [[ -n "$from" ]] || {
        fail "drag: piece $h is nowhere (Board=${S[Board]} Tray=${S[Tray]})"
        break
    }
    read -r what index <<<"$from"
    if [[ "$what" == tlrz ]]; then
        cell_centre "$index"
        press="press tlrz $CX $CY"
    else
        press="press tlpcs($index) 10 10"
    fi
    cell_centre "$h"
    send "$press" "move $((FX + 4)) $((FY + 4))" "release $((FX + 4)) $((FY + 4))"
done
state
[[ "${S[PuzzleOn]} ${S[RightCount]} ${S[DragIndex]}" == "0 4 -1" ]] ||
    fail "dragging: not solved (Board=${S[Board]} Tray=${S[Tray]})"
[[ "${TRAY[*]:0:2}" == "-1 -1" ]] || fail "dragging: the tray still holds ${S[Tray]}"
expect_whole_picture "dragging"
send "shot tlmain $E2E_TMP/solved.png"
[[ -s "$E2E_TMP/solved.png" ]] || fail "no screenshot of the solved puzzle"

exec {to_driver}>&- # the end of the input ends the game
wait "$drv_pid" || fail "the driver ended with status $? ($(<"$E2E_TMP/driver.err"))"
e2e_done
