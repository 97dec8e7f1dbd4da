#!/usr/bin/env bash
# Every solve remembered, through the driver: three 2 x 2 puzzles solved (one with H, one fully
# shuffled with Ctrl+Shift+N), their rows in the statistics opened with Ctrl+I and with a click
# on the record, the export's CSV, the rows again after a restart, and a full shuffle's kind
# kept by a save and a load.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"
dir="$E2E_TMP/game"
# shellcheck disable=SC2034 # read by lib/session.sh
DRV_ERR=$E2E_TMP/driver.err
# shellcheck source=lib/session.sh
source "$(dirname "$0")/lib/session.sh"

start() {
    coproc DRV { exec "$ZOLTA_DRIVER" --dir "$dir" 2>"$DRV_ERR"; }
    # shellcheck disable=SC2153 # coproc sets DRV_PID
    drv_pid=$DRV_PID
}
stop() {
    exec {DRV[1]}>&-
    wait "$drv_pid" || fail "the driver ended with status $? ($(<"$DRV_ERR"))"
}
send() { drv_send "$@" || e2e_done; }

declare -A P
progress() {
    send progress
    P=()
    local l
    for l in "${LINES[@]}"; do [[ "$l" == *=* ]] && P["${l%%=*}"]="${l#*=}"; done
}

# Slides the piece that follows the blank round a 2 x 2 (S must hold the state).
slide_once() {
    local next=(1 3 0 2)
    send "geometry tlrz"
    read -r _ bx by _ <<<"${LINES[0]}"
    local c=${next[${S[BlankPos]}]}
    local cx=$((c % 2 * ${S[TileW]} + ${S[TileW]} / 2)) cy=$((c / 2 * ${S[TileH]} + ${S[TileH]} / 2))
    send "press tlrz $cx $cy" "release $((bx + cx)) $((by + cy))"
}
# Slides round until it is solved: the twelve boards that can be solved lie on that one round.
solve_by_hand() {
    local n
    drv_state
    for ((n = 0; n < 12 && ${S[PuzzleOn]} == -1; n++)); do
        slide_once
        drv_state
    done
    [[ "${S[PuzzleOn]}" == 0 ]] || fail "not solved by hand"
}
solve_with_h() {
    local n
    drv_state
    for ((n = 0; n < 12 && ${S[PuzzleOn]} == -1; n++)); do
        send "key H"
        drv_await_solver
        drv_state
    done
    [[ "${S[PuzzleOn]}" == 0 ]] || fail "H did not solve it"
}
stats() {
    send stats
    ROWS=("${LINES[@]}")
}

start
send "file $ZOLTA_FIXTURES/play/tiles.bmp" "click cb_new"
send "click cb_resize" "click rzfrm.szopt(0)" "click rzfrm.cb_ok"
solve_by_hand
progress
walk_moves=${P[Moves]}
[[ "${P[Kind]}" == walk ]] || fail "the Scramble button's puzzle is '${P[Kind]}'"
[[ "${P[Result]}" != *"full shuffle"* ]] || fail "a walk says '${P[Result]}'"

send "click cb_scramble"
solve_with_h

send "key Ctrl+Shift+N"
progress
[[ "${P[Kind]} ${P[Best]}" == "full " ]] ||
    fail "a full shuffle: Kind=${P[Kind]}, its record '${P[Best]}' (none yet)"
solve_by_hand
progress
full_moves=${P[Moves]}
[[ "${P[Result]}" == *" / full shuffle / new record!" ]] || fail "the result says '${P[Result]}'"
[[ "${P[Best]}" == "$full_moves "* ]] || fail "the full shuffle's record is '${P[Best]}'"

send "key Ctrl+I" "forms"
[[ "${LINES[*]}" == "forms tlmain statfrm*" ]] || fail "Ctrl+I showed ${LINES[*]}"
stats
[[ ${#ROWS[@]} == 3 && "${ROWS[2]}" == end ]] || fail "the rows: ${ROWS[*]}"
[[ "${ROWS[0]}" == "S 2 walk solves=2 bestmoves=$walk_moves besttime=0.0 mean=0.0 ao5= ao12= fewestratio="[0-9]*" mps=" ]] ||
    fail "the walk's row: ${ROWS[0]}"
[[ "${ROWS[1]}" == "S 2 full solves=1 bestmoves=$full_moves besttime=0.0 mean=0.0 ao5= ao12= fewestratio="[0-9]*" mps=" ]] ||
    fail "the full shuffle's row: ${ROWS[1]}"

csv="$E2E_TMP/out/solves.csv"
mkdir -p "$E2E_TMP/out"
send "savefile $csv" "click statfrm.cb_export"
if [[ ! -f "$csv" ]]; then
    fail "the export wrote nothing"
else
    mapfile -t rows < <(tr -d '\r' <"$csv")
    [[ "${rows[0]}" == "date,game,size,scramble,moves,seconds,fewest,helped,picture" ]] ||
        fail "the CSV's header: ${rows[0]}"
    [[ ${#rows[@]} == 4 ]] || fail "the CSV has ${#rows[@]} lines"
    when='[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9][+-][0-9][0-9]:[0-9][0-9]'
    # shellcheck disable=SC2053 # the right side is a pattern
    [[ "${rows[1]}" == $when",sliding,2,walk,$walk_moves,0.000,"[0-9]*",no,tiles.bmp" ]] ||
        fail "the CSV's first solve: ${rows[1]}"
    [[ "${rows[2]}" == *",sliding,2,walk,"*",yes,tiles.bmp" ]] || fail "the helped solve: ${rows[2]}"
    [[ "${rows[3]}" == *",sliding,2,full,$full_moves,"*",no,tiles.bmp" ]] ||
        fail "the full shuffle: ${rows[3]}"
    [[ $(head -c 200 "$csv" | od -An -c | tr -d ' \n') == *'\r\n'* ]] || fail "the CSV's lines end without CR LF"
fi
send "key Escape" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "Escape left ${LINES[*]}"

# The record beside the board takes a click, and nothing else in the margins does.
send "press tlmain 700 300" "release 700 300" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "a click below the record showed ${LINES[*]}"
send "press tlmain 700 120" "release 700 120" "forms"
[[ "${LINES[*]}" == "forms tlmain statfrm*" ]] || fail "a click on the record showed ${LINES[*]}"
send "click statfrm.cb_close" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "the close button left ${LINES[*]}"

# A carried piece let go over the record is a drop, never a click; Ctrl+I waits for the carry.
send "click cb_type" "click cb_scramble"
drv_state
[[ "${S[GameType]}" == D && "${S[PuzzleOn]}" == -1 ]] || fail "no drag puzzle: ${S[GameType]} ${S[PuzzleOn]}"
send "press tlrz 5 5" "move 650 120" "key Ctrl+I" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "Ctrl+I under a carry showed ${LINES[*]}"
send "release 700 120" "forms"
[[ "${LINES[*]}" == "forms tlmain" ]] || fail "a drop on the record showed ${LINES[*]}"
drv_state
[[ "${S[DragIndex]}" == -1 ]] || fail "the carried piece was not let go: DragIndex=${S[DragIndex]}"
send "answer yes" "click cb_type"

# A full shuffle saved one move in, and loaded after a restart, is still a full shuffle.
for ((try = 0; try < 20; try++)); do # a board more than one move from solved
    send "key Ctrl+Shift+N"
    progress
    ((${P[Fewest]} >= 3)) && break
done
drv_state
slide_once
progress
[[ "${P[Moves]}" == 1 ]] || fail "the full shuffle to save took ${P[Moves]} moves"
send "click cb_save"
stop

[[ $(wc -l <"$dir/zolta.solves") == 3 ]] || fail "the history holds $(wc -l <"$dir/zolta.solves") lines"
[[ $(stat -c %a "$dir/zolta.solves") == 600 ]] || fail "the history's mode is $(stat -c %a "$dir/zolta.solves")"

start
stats
[[ ${#ROWS[@]} == 3 ]] || fail "after a restart the rows are ${ROWS[*]}"
send "click cb_load"
progress
[[ "${P[Kind]}" == full ]] || fail "the loaded puzzle is '${P[Kind]}'"
drv_state
if [[ "${S[PuzzleOn]}" == -1 ]]; then
    solve_by_hand
    stats
    [[ "${ROWS[1]}" == "S 2 full solves=2 "* ]] || fail "the loaded full shuffle's solve: ${ROWS[1]}"
fi
stop

e2e_done
