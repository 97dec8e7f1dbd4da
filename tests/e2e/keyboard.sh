#!/usr/bin/env bash
# The keyboard through the driver, as a player uses it: a 3 x 3 played with the arrows, every
# move undone and redone; the solve step H solving saved 3 x 3 and 4 x 4 boards in their
# shortest numbers of moves and a scrambled 11 x 11 at all; a drag drop undone; the shortcuts;
# and every key doing nothing in the full image, the help panel, a mouse drag and a modal form.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

dir=$E2E_TMP/game
picture=$ZOLTA_FIXTURES/play/tiles.bmp
coproc DRV { exec "$ZOLTA_DRIVER" --dir "$dir" 2>"$E2E_TMP/driver.err"; }
# shellcheck disable=SC2153 # coproc sets DRV_PID
drv_pid=$DRV_PID
# shellcheck disable=SC2034 # read by lib/session.sh
DRV_ERR=$E2E_TMP/driver.err
# shellcheck source=lib/session.sh
source "$(dirname "$0")/lib/session.sh"

send() { drv_send "$@" || e2e_done; }
state() {
    drv_state || e2e_done
    read -r -a BOARD <<<"${S[Board]}"
}
# The records that make the puzzle, and the view around it.
snapshot() {
    state
    SNAP="${S[GameType]} ${S[PuzzleOn]} ${S[FindMode]} ${S[GridSize]} ${S[RightCount]}"
    SNAP+=" ${S[BlankPos]} ${S[GridColor]} ${S[DragIndex]} ${S[Board]} | ${S[Tray]}"
    send "forms" "visible hlpdoc" "visible tlrz_s" "pointer"
    SNAP+=" ${LINES[*]}"
}

# resize N: the size dialog's option for N x N, which scrambles the picture at once.
resize() { send "click cb_resize" "click rzfrm.szopt($(($1 - 2)))" "click rzfrm.cb_ok"; }

# arrow KEY: the cell whose piece KEY moves into the blank (ARROW_CELL), or -1.
arrow_cell() {
    local n=${S[GridSize]} b=${S[BlankPos]}
    local c=$((b % n)) r=$((b / n))
    case $1 in
    Left) ((c += 1)) ;;
    Right) ((c -= 1)) ;;
    Up) ((r += 1)) ;;
    Down) ((r -= 1)) ;;
    esac
    if ((c < 0 || c >= n || r < 0 || r >= n)); then ARROW_CELL=-1; else ARROW_CELL=$((r * n + c)); fi
}

# save_board TYPE N HOMES...: writes the saved puzzle of a sliding board with these homes.
save_board() { drv_save_board "$dir" "$picture" "$@"; }

# solve_by_steps LIMIT: presses H until the puzzle is solved; STEPS is how many it took.
solve_by_steps() {
    STEPS=0
    state
    while [[ "${S[PuzzleOn]}" == -1 ]] && ((STEPS < $1)); do
        local before=${S[Board]} w
        send "key H"
        drv_await_solver || e2e_done
        STEPS=$((STEPS + 1))
        state
        # The step is played when the solver service hands it over, which may be a moment
        # after the key (a slow build): a second H meanwhile would add nothing.
        for ((w = 0; w < 500 && ${#before} > 0; w++)); do
            [[ "${S[Board]}" != "$before" ]] && break
            send "wait 10"
            state
        done
    done
}

# --- a 3 x 3 played from the keyboard
send "file $picture" "click cb_new"
resize 3
state
[[ "${S[GridSize]} ${S[GameType]} ${S[PuzzleOn]}" == "3 S -1" ]] ||
    fail "3 x 3: GridSize=${S[GridSize]} GameType=${S[GameType]} PuzzleOn=${S[PuzzleOn]}"
boards=("${S[Board]}")
keys=(Left Up Up Right Down Left Left Down Right Up Right Right Down Left Up Left Down Down)
for k in "${keys[@]}"; do
    arrow_cell "$k"
    before=${S[Board]} blank=${S[BlankPos]}
    send "key $k"
    state
    if ((ARROW_CELL < 0)); then
        [[ "${S[Board]}" == "$before" ]] || fail "$k with nothing beyond the blank moved a piece"
        continue
    fi
    [[ "${S[BlankPos]}" == "$ARROW_CELL" ]] ||
        fail "$k: the blank went from $blank to ${S[BlankPos]}, not $ARROW_CELL"
    [[ "${S[PuzzleOn]}" == -1 ]] || break # solved by chance: nothing more to undo
    boards+=("${S[Board]}")
done
moves=$((${#boards[@]} - 1))
((moves >= 8)) || fail "only $moves of the arrow keys moved a piece"

# Every move undone, back to the scrambled board; one undo more does nothing.
for ((i = moves - 1; i >= 0; i--)); do
    send "key Ctrl+Z"
    state
    [[ "${S[Board]}" == "${boards[$i]}" ]] || fail "undo to move $i: ${S[Board]}, not ${boards[$i]}"
done
send "key Ctrl+Z"
state
[[ "${S[Board]}" == "${boards[0]}" ]] || fail "an undo before the first move changed the board"
# And every move redone, by both keys; one redo more does nothing.
for ((i = 1; i <= moves; i++)); do
    if ((i % 2)); then send "key Ctrl+Shift+Z"; else send "key Ctrl+Y"; fi
    state
    [[ "${S[Board]}" == "${boards[$i]}" ]] || fail "redo of move $i: ${S[Board]}, not ${boards[$i]}"
done
send "key Ctrl+Y"
state
[[ "${S[Board]}" == "${boards[$moves]}" ]] || fail "a redo past the last move changed the board"

# A scramble starts the history afresh.
send "key Ctrl+N"
state
fresh=${S[Board]}
send "key Ctrl+Z"
state
[[ "${S[Board]}" == "$fresh" ]] || fail "an undo after a scramble took back a move of the last game"

# --- solve steps: saved boards whose shortest solutions are known
# 3 x 3: one of the two boards farthest from solved, 31 moves.
save_board S 3 7 5 6 1 4 3 2 8 0
send "key Ctrl+R"
state
[[ "${S[GridSize]} ${S[PuzzleOn]}" == "3 -1" ]] || fail "3 x 3 load: ${S[GridSize]} ${S[PuzzleOn]}"
solve_by_steps 100
[[ "${S[PuzzleOn]} ${S[RightCount]} $STEPS" == "0 9 31" ]] ||
    fail "3 x 3 solve steps: PuzzleOn=${S[PuzzleOn]} RightCount=${S[RightCount]} after $STEPS, not 31"
send "key Ctrl+Z"
state
[[ "${S[RightCount]}" == 9 ]] || fail "an undo after the solve changed the board"

# 4 x 4: Korf's instance 55 of 1985, 41 moves (turned half round: this game's blank is last).
korf55=(13 8 14 3 9 1 0 7 15 5 4 10 12 2 6 11)
homes=()
for ((p = 15; p >= 0; p--)); do homes+=($((15 - korf55[p]))); done
save_board S 4 "${homes[@]}"
send "key Ctrl+R"
solve_by_steps 100
[[ "${S[PuzzleOn]} ${S[RightCount]} $STEPS" == "0 16 41" ]] ||
    fail "4 x 4 solve steps: PuzzleOn=${S[PuzzleOn]} RightCount=${S[RightCount]} after $STEPS, not 41"

# --- an 11 x 11 solved by solve steps alone (in batches, without a look between steps)
resize 11
state
[[ "${S[GridSize]} ${S[PuzzleOn]}" == "11 -1" ]] || fail "11 x 11: ${S[GridSize]} ${S[PuzzleOn]}"
batch=()
for _ in {1..250}; do batch+=("key H"); done
for ((round = 0; round < 40; round++)); do
    send "${batch[@]}"
    state
    [[ "${S[PuzzleOn]}" == -1 ]] || break
done
[[ "${S[PuzzleOn]} ${S[RightCount]}" == "0 121" ]] ||
    fail "11 x 11 solve steps: PuzzleOn=${S[PuzzleOn]} RightCount=${S[RightCount]}"

# --- the drag type: a drop undone and redone, drawn again as the drop drew it
resize 4
send "answer yes" "key Ctrl+T" "key Ctrl+N"
state
[[ "${S[GameType]} ${S[PuzzleOn]}" == "D -1" ]] || fail "drag type: ${S[GameType]} ${S[PuzzleOn]}"
send "geometry tlrz"
read -r _ BX BY _ _ _ <<<"${LINES[0]}"
w=${S[TileW]} h=${S[TileH]}
dealt=${S[Board]}
send "press tlrz $((w / 2)) $((h / 2))" "move $((BX + w + w / 2 + 4)) $((BY + h / 2 + 4))" \
    "release $((BX + w + w / 2 + 4)) $((BY + h / 2 + 4))"
state
dropped=${S[Board]}
[[ "${BOARD[0]} ${BOARD[1]}" == "$(cut -d' ' -f2 <<<"$dealt") $(cut -d' ' -f1 <<<"$dealt")" ]] ||
    fail "the drop did not exchange cells 0 and 1: $dealt -> $dropped"
send "pixel tlrz $((w / 2)) $((h / 2))" "pixel tlrz $((w + w / 2)) $((h / 2))"
dropped_pixels="${LINES[*]}"
send "key Ctrl+Z"
state
[[ "${S[Board]}" == "$dealt" ]] || fail "the drop was not undone: ${S[Board]}, not $dealt"
send "pixel tlrz $((w + w / 2)) $((h / 2))" "pixel tlrz $((w / 2)) $((h / 2))"
[[ "${LINES[*]}" == "$dropped_pixels" ]] || fail "the undone drop shows ${LINES[*]}, not $dropped_pixels swapped"
send "key Ctrl+Y"
state
[[ "${S[Board]}" == "$dropped" ]] || fail "the drop was not redone: ${S[Board]}"
# A drop back where the piece was is no move: the undo after it takes back the exchange.
send "press tlrz $((w / 2)) $((h / 2))" "release $((BX + w / 2 + 4)) $((BY + h / 2 + 4))" "key Ctrl+Z"
state
[[ "${S[Board]}" == "$dealt" ]] || fail "a drop back on its cell was kept as a move"

# Solve steps in the drag type bring a piece home each.
state
right=${S[RightCount]}
send "key H"
state
((S[RightCount] > right)) || fail "a drag solve step brought no piece home (${S[RightCount]})"
solve_by_steps 16
[[ "${S[PuzzleOn]} ${S[RightCount]}" == "0 16" ]] || fail "drag solve steps: ${S[RightCount]}"

# --- every key does nothing in the full image, the help panel, a drag and a modal form
all_keys=(Left Right Up Down Ctrl+Z Ctrl+Shift+Z Ctrl+Y H Ctrl+O Ctrl+L Ctrl+S Ctrl+R Ctrl+N
    Ctrl+T Ctrl+G Ctrl+D V F F1 Ctrl+M Ctrl+Q)
press_all() {
    local k
    LINES_ALL=()
    for k in "${all_keys[@]}"; do
        send "key $k"
        LINES_ALL+=("${LINES[@]}")
    done
}
expect_inert() {
    snapshot
    local before=$SNAP
    press_all
    snapshot
    [[ "$SNAP" == "$before" ]] || fail "$1: the keys changed the game: $before -> $SNAP"
    [[ ${#LINES_ALL[@]} == 0 ]] || fail "$1: the keys caused ${LINES_ALL[*]}"
}

send "key Ctrl+N"
send "key V"
send "visible tlrz_s"
[[ "${LINES[0]}" == "tlrz_s 1" ]] || fail "V did not show the full image"
expect_inert "full image"
send "key Escape" "visible tlrz_s" "visible tlrz"
[[ "${LINES[*]}" == "tlrz_s 0 tlrz 1" ]] || fail "Escape did not close the full image: ${LINES[*]}"

send "key F1" "visible hlpdoc"
[[ "${LINES[0]}" == "hlpdoc 1" ]] || fail "F1 did not show the help panel"
expect_inert "help panel"
send "key Escape" "visible hlpdoc" "visible tlrz"
[[ "${LINES[*]}" == "hlpdoc 0 tlrz 1" ]] || fail "Escape did not close the help panel: ${LINES[*]}"

send "press tlrz $((w / 2)) $((h / 2))"
expect_inert "mouse drag"
send "release $((BX + w / 2 + 4)) $((BY + h / 2 + 4))"

send "click cb_resize"
expect_inert "size dialog"
send "click rzfrm.cb_cancel" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "the size dialog did not close: ${LINES[*]}"

# --- the shortcuts press their buttons
send "key Ctrl+G" "tag cb_grid"
[[ "${LINES[0]}" == "cb_grid B" ]] || fail "Ctrl+G: ${LINES[0]}"
send "key F"
state
[[ "${S[FindMode]}" == -1 ]] || fail "F did not turn the find help on"
send "key Ctrl+G" "tag cb_grid" "key F"
[[ "${LINES[0]}" == "cb_grid B" ]] || fail "Ctrl+G acted in find mode"
send "key Ctrl+S"
[[ -s "$dir/zolta.pzl" ]] || fail "Ctrl+S saved nothing"
# Ctrl+Q asks to save the puzzle in play, and the game ends.
# Bash forgets DRV as soon as the driver has ended, so its output is read through a copy.
exec {out}<&"${DRV[0]}"
printf 'answer no\nkey Ctrl+Q\n' >&"${DRV[1]}"
ending=()
while read -r -t 60 l <&"$out"; do ending+=("$l"); done
exec {out}<&-
[[ "${ending[*]}" == "msgbox 36 \"Save on Exit\" \"Save Current Puzzle\" ended 0" ]] ||
    fail "Ctrl+Q: ${ending[*]}"

wait "$drv_pid" || fail "the driver ended with status $? ($(<"$E2E_TMP/driver.err"))"
e2e_done
