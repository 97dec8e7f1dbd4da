#!/usr/bin/env bash
# The solve step H on a 4 x 4 far from solved, through the driver: the game takes clicks and keys
# while it searches, a move, Escape or a command gives the search up for good, and every H plays
# a step within its deadline (1.2 s) without touching the mouse pointer.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

dir=$E2E_TMP/game
picture=$ZOLTA_FIXTURES/play/tiles.bmp
# Real time: the game's own waits are not skipped, as for a player. On one processor, so that the
# board below stays unproven for the test's first seconds (on many, its proof takes about three).
cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
coproc DRV { exec taskset -c "$cpu" "$ZOLTA_DRIVER" --real-time --dir "$dir" 2>"$E2E_TMP/driver.err"; }
# shellcheck disable=SC2034 # read by lib/session.sh
DRV_ERR=$E2E_TMP/driver.err
# shellcheck source=lib/session.sh
source "$(dirname "$0")/lib/session.sh"

send() { drv_send "$@" || e2e_done; }
state() { drv_state || e2e_done; }
solver() {
    send solver
    SOLVER="${LINES[*]}"
}

# One of the boards farthest from solved (written with the blank as 0 top left, turned half
# round for this game): no search on one processor finds its shortest solution in a few seconds.
far=(15 14 8 12 10 11 9 13 2 6 5 1 3 7 4 0)
homes=()
for ((p = 15; p >= 0; p--)); do homes+=($((15 - far[p]))); done
mkdir -p "$dir"
send "file $picture" "click cb_new"
drv_save_board "$dir" "$picture" S 4 "${homes[@]}"
send "key Ctrl+R"
state
[[ "${S[GridSize]} ${S[PuzzleOn]} ${S[BlankPos]}" == "4 -1 0" ]] ||
    fail "load: GridSize=${S[GridSize]} PuzzleOn=${S[PuzzleOn]} BlankPos=${S[BlankPos]}"
loaded=${S[Board]}
send "geometry tlrz"
read -r _ BX BY _ _ _ <<<"${LINES[0]}"
w=${S[TileW]} h=${S[TileH]}

# given_up WHAT: H no longer waits, and nothing is played later. The service's search of the
# board in play goes on for the fewest moves left that the panels show.
given_up() {
    solver
    [[ "$SOLVER" == "Searching="[01]" LastStep=none end" ]] ||
        fail "$1: the step was not given up ($SOLVER)"
    local before=${S[Board]}
    send "wait 1500"
    state
    [[ "${S[Board]}" == "$before" ]] || fail "$1: a step was played after the search was given up"
}

# --- a click while H searches: the piece right of the blank slides at once
send "key H"
solver
[[ "$SOLVER" == "Searching=1 LastStep=none end" ]] || fail "H: no search runs ($SOLVER)"
send "press tlrz $((w + w / 2)) $((h / 2))" "release $((BX + w + w / 2)) $((BY + h / 2))"
state
[[ "${S[BlankPos]}" == 1 ]] || fail "the click while H searched did not move (BlankPos=${S[BlankPos]})"
given_up "a click"

# --- Escape, and a command (the grid button's shortcut), give it up as well
for giver in Escape Ctrl+G; do
    send "key H"
    solver
    [[ "$SOLVER" == "Searching=1 LastStep=none end" ]] || fail "H before $giver: no search ($SOLVER)"
    send "key $giver"
    given_up "$giver"
done

# --- every H plays within its deadline: a near-shortest step at 1 s, or the staged plan's
send "key Ctrl+R"
state
[[ "${S[Board]}" == "$loaded" ]] || fail "reload: ${S[Board]}"
for step in 1 2 3; do
    before=${S[Board]}
    send "key H" "key H" "wait 1200"
    state
    [[ "${S[Board]}" != "$before" ]] || fail "H $step: no step within 1.2 s"
    solver
    # The first comes at the deadline; the shortest search carries on from the board it made,
    # and may take over for the later ones.
    if ((step == 1)); then
        [[ "$SOLVER" == "Searching=1 LastStep=near end" || "$SOLVER" == "Searching=1 LastStep=plan end" ]] ||
            fail "H $step: $SOLVER"
    else
        [[ "$SOLVER" == *LastStep=near* || "$SOLVER" == *LastStep=plan* || "$SOLVER" == *LastStep=shortest* ]] ||
            fail "H $step: $SOLVER"
    fi
    send "pointer"
    [[ "${LINES[0]}" == "pointer 0" ]] || fail "H $step: the pointer is ${LINES[0]}"
done
send "key Escape"
solver
[[ "$SOLVER" == Searching=[01]" "* ]] || fail "Escape after the steps: $SOLVER"

e2e_done
