#!/usr/bin/env bash
# The progress figures through the driver, across restarts of the game in one folder: a 2 x 2
# played the shortest way sets a record of exactly its moves, the record is there after a
# restart, a save's moves come back with its load, and a damaged records file is started anew
# without a word.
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

# progress: the figures into P[Name]=value.
declare -A P
progress() {
    send progress
    P=()
    local l
    for l in "${LINES[@]}"; do [[ "$l" == *=* ]] && P["${l%%=*}"]="${l#*=}"; done
}

# The centre of board cell $1 of a 2 x 2, in board (CX CY) and form (FX FY) pixels.
cell_centre() {
    CX=$(($1 % 2 * ${S[TileW]} + ${S[TileW]} / 2))
    CY=$(($1 / 2 * ${S[TileH]} + ${S[TileH]} / 2))
    FX=$((BX + CX))
    FY=$((BY + CY))
}
slide() {
    cell_centre "$1"
    send "press tlrz $CX $CY" "release $FX $FY"
}

# --- a 2 x 2 solved the shortest way, each move checked against the fewest left
start
send "file $ZOLTA_FIXTURES/play/tiles.bmp" "click cb_new"
send "click cb_resize" "click rzfrm.szopt(0)" "click rzfrm.cb_ok"
drv_state || e2e_done
send "geometry tlrz"
read -r _ BX BY _ <<<"${LINES[0]}"
progress
[[ "${P[Moves]} ${P[Helped]} ${P[Best]} ${P[Result]}" == "0 0  " ]] ||
    fail "a fresh puzzle: Moves=${P[Moves]} Helped=${P[Helped]} Best=${P[Best]} Result=${P[Result]}"
fewest=${P[Fewest]}
[[ "$fewest" =~ ^[1-9][0-9]*$ ]] || fail "no fewest moves left for a 2 x 2: '$fewest'"
clockwise=(1 3 0 2) anticlockwise=(2 0 3 1)
while [[ "${S[PuzzleOn]}" == -1 ]] && ((${P[Moves]} < 12)); do
    left=${P[Fewest]}
    slide "${clockwise[${S[BlankPos]}]}"
    drv_state
    progress
    if [[ "${S[PuzzleOn]}" == -1 && "${P[Fewest]}" != $((left - 1)) ]]; then
        # The other way round is the shorter: this one is taken back.
        send "key Ctrl+Z"
        drv_state
        slide "${anticlockwise[${S[BlankPos]}]}"
        drv_state
        progress
    fi
done
[[ "${S[PuzzleOn]}" == 0 ]] || fail "not solved after ${P[Moves]} moves"
[[ "${P[Moves]}" == "$fewest" ]] || fail "solved in ${P[Moves]} moves, the fewest was $fewest"
[[ "${P[Best]}" == "$fewest "* ]] || fail "the record is '${P[Best]}', not $fewest moves"
[[ "${P[Result]}" == "Solved! / $fewest move"*" / in "*" / fewest $fewest / new record!" ]] ||
    fail "the result says '${P[Result]}'"
[[ "${P[Home]}" == "3/3" ]] || fail "Home=${P[Home]}"

# --- a puzzle saved after one move
for ((try = 0; try < 20; try++)); do # a move from any board but one a move from solved
    send "click cb_scramble"
    progress
    ((${P[Fewest]} >= 2)) && break
done
drv_state
slide "${clockwise[${S[BlankPos]}]}"
send "click cb_save"
[[ "${LINES[*]}" == *'"Puzzle Saved"'* ]] || fail "saving said ${LINES[*]}"
stop

# --- the record and the save's move after a restart
start
send "click cb_resize" "click rzfrm.szopt(0)" "click rzfrm.cb_ok" # no picture: no scramble
progress
[[ "${P[Best]}" == "$fewest "* ]] || fail "after a restart the record is '${P[Best]}'"
send "click cb_load"
progress
[[ "${P[Moves]} ${P[Helped]}" == "1 0" ]] ||
    fail "the loaded puzzle: Moves=${P[Moves]} Helped=${P[Helped]}"
stop

# --- a damaged records file is started anew, and says nothing
printf 'zolta records 1\nS 2 x\n' >"$dir/zolta.records"
start
send "click cb_resize" "click rzfrm.szopt(0)" "click rzfrm.cb_ok" "progress"
[[ "${LINES[*]}" != *msgbox* ]] || fail "a damaged records file showed ${LINES[*]}"
progress
[[ -z "${P[Best]}" ]] || fail "a damaged records file still gives '${P[Best]}'"
stop

e2e_done
