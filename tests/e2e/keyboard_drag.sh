#!/usr/bin/env bash
# A drag puzzle played with the keyboard alone, through the driver's key command as the
# keyboard sends keys: a 3 x 3 solved by the arrows and Space, every drop counted; a 4 x 4
# solved with Enter through the tray; the moves panel and the screen reader's view checked.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

picture=$ZOLTA_FIXTURES/play/tiles.bmp
coproc DRV { exec "$ZOLTA_DRIVER" --dir "$E2E_TMP/game" 2>"$E2E_TMP/driver.err"; }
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
    read -r -a TRAY <<<"${S[Tray]}"
}

# The cursor's place: a board cell (row, column) or, at row N, a tray slot.
row=0 col=0
# go R C: the arrows that take the cursor there, down the columns last so the tray is reached
# from the bottom row.
go() {
    local keys=()
    while ((row > $1)); do keys+=("key Up"); ((row -= 1)); done
    while ((col < $2)); do keys+=("key Right"); ((col += 1)); done
    while ((col > $2)); do keys+=("key Left"); ((col -= 1)); done
    while ((row < $1)); do keys+=("key Down"); ((row += 1)); done
    ((${#keys[@]} == 0)) || send "${keys[@]}"
}

# solve N PICK: every piece to its home, each with one pick-up and one drop by the key PICK;
# the count of drops that moved something is DROPS.
solve() {
    local n=$1 pick=$2 p q
    DROPS=0
    for ((p = 0; p < n * n; p++)); do
        state
        ((BOARD[p] == p)) && continue
        for ((q = 0; q < n * n; q++)); do ((BOARD[q] == p)) && break; done
        if ((q < n * n)); then
            go $((q / n)) $((q % n))
        else # in the tray
            for ((q = 0; q < n; q++)); do ((TRAY[q] == p)) && break; done
            go "$n" "$q"
        fi
        send "key $pick"
        go $((p / n)) $((p % n))
        send "key $pick"
        DROPS=$((DROPS + 1))
    done
}

moves_shown() {
    send "caption lblprogress_l(1)"
    MOVES=${LINES[0]#lblprogress_l(1) \"}
    MOVES=${MOVES%\"}
}

# --- a 3 x 3 drag puzzle, solved by the keyboard alone
send "file $picture" "click cb_new" "key Ctrl+T"
send "click cb_resize" "click rzfrm.szopt(1)" "click rzfrm.cb_ok"
state
[[ "${S[GridSize]} ${S[GameType]} ${S[PuzzleOn]}" == "3 D -1" ]] ||
    fail "3 x 3 drag: GridSize=${S[GridSize]} GameType=${S[GameType]} PuzzleOn=${S[PuzzleOn]}"
send "key Right" # the first cursor key shows the cursor on the top-left cell
solve 3 Space
state
[[ "${S[PuzzleOn]} ${S[RightCount]}" == "0 9" ]] ||
    fail "3 x 3 not solved: PuzzleOn=${S[PuzzleOn]} RightCount=${S[RightCount]} Board=${S[Board]}"
moves_shown
[[ "$MOVES" == "$DROPS" ]] || fail "3 x 3: the panel shows $MOVES moves for $DROPS drops"
send "accessible"
printf '%s\n' "${LINES[@]}" | grep -q '^ *StatusBar "Solved! '"$DROPS"' moves' ||
    fail "3 x 3: no status line saying Solved! $DROPS moves: $(printf '%s|' "${LINES[@]}")"

# --- a 4 x 4, a piece parked in the tray first, Enter for every pick-up and drop
send "click cb_resize" "click rzfrm.szopt(2)" "click rzfrm.cb_ok"
row=0 col=0
state
[[ "${S[GridSize]} ${S[PuzzleOn]}" == "4 -1" ]] || fail "4 x 4: GridSize=${S[GridSize]}"
send "key Down" # shows the cursor where a new puzzle starts it: the top-left cell
go 0 1
send "key Return"
go 4 2 # tray slot 2
send "key Return"
state
((TRAY[2] >= 0)) || fail "4 x 4: Enter dropped nothing in tray slot 2: ${S[Tray]}"
parked=1
solve 4 Return
state
[[ "${S[PuzzleOn]} ${S[RightCount]}" == "0 16" ]] ||
    fail "4 x 4 not solved: Board=${S[Board]} Tray=${S[Tray]}"
moves_shown
[[ "$MOVES" == "$((DROPS + parked))" ]] ||
    fail "4 x 4: the panel shows $MOVES moves for $((DROPS + parked)) drops"

send "echo done"
exec {DRV[1]}>&-
wait "$drv_pid" || fail "the driver ended with status $? ($(<"$E2E_TMP/driver.err"))"
e2e_done
