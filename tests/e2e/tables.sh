#!/usr/bin/env bash
# The solver's data file beside the program: with it, a 4 x 4 board's fewest moves left are
# shown, and H on a 5 x 5 plays a near-shortest solution; missing, cut short, with a byte of a
# table flipped or of another version, the game goes on without: no fewest figure, and H plays
# the staged plan.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"
tables=$(dirname "$ZOLTA_DRIVER")/zolta.tables
[[ -s "$tables" ]] || { fail "no $tables beside the driver"; e2e_done; }
picture=$ZOLTA_FIXTURES/play/tiles.bmp
# Two moves from solved: the blank one left and one up of its home.
homes=(0 1 2 3 4 5 6 7 8 9 15 11 12 13 10 14)
# A 5 x 5 of 81 moves at the fewest (Korf and Felner's 25th, turned half round), blank at 15.
homes5=(5 6 22 1 4 14 17 18 9 3 8 11 2 20 19 24 10 12 13 23 0 16 15 7 21)

# check CASE FEWEST STEP [STEP5]: the driver, with the data file of CASE beside it, shows FEWEST
# and plays a step of the kind STEP on a 4 x 4, and of the kind STEP5 on a 5 x 5.
check() {
    local bin=$E2E_TMP/$1 dir=$E2E_TMP/$1/game
    mkdir -p "$dir"
    cp "$ZOLTA_DRIVER" "$bin/zolta-drive"
    case $1 in
    good) cp "$tables" "$bin/zolta.tables" ;;
    missing) ;;
    short) head -c $(($(stat -c %s "$tables") - 4096)) "$tables" >"$bin/zolta.tables" ;;
    flipped)
        cp "$tables" "$bin/zolta.tables"
        # A byte well inside the first table.
        printf '\x77' | dd of="$bin/zolta.tables" bs=1 seek=100000 conv=notrunc status=none
        ;;
    flipped5)
        cp "$tables" "$bin/zolta.tables"
        # A byte well inside the last, the 5 x 5 tables.
        printf '\x77' | dd of="$bin/zolta.tables" bs=1 seek=$(($(stat -c %s "$tables") - 100000)) \
            conv=notrunc status=none
        ;;
    version)
        cp "$tables" "$bin/zolta.tables"
        printf '\x63' | dd of="$bin/zolta.tables" bs=1 seek=8 conv=notrunc status=none
        ;;
    esac
    coproc DRV { exec "$bin/zolta-drive" --dir "$dir" 2>"$bin/driver.err"; }
    # shellcheck disable=SC2034 # read by lib/session.sh
    DRV_ERR=$bin/driver.err
    # shellcheck source=lib/session.sh
    source "$(dirname "$0")/lib/session.sh"
    drv_send "file $picture" "click cb_new" || return
    drv_save_board "$dir" "$picture" S 4 "${homes[@]}"
    drv_send "key Ctrl+R" || return
    drv_await_solver || return
    drv_send progress || return
    local fewest
    fewest=$(printf '%s\n' "${LINES[@]}" | grep '^Fewest=')
    [[ "$fewest" == "Fewest=$2" ]] || fail "$1: $fewest, not Fewest=$2"
    drv_send "key H" || return
    drv_await_solver || return
    drv_send solver || return
    [[ "${LINES[*]}" == *"LastStep=$3"* ]] || fail "$1: H played ${LINES[*]}, not $3"
    drv_send state || return
    [[ "${LINES[*]}" == *BlankPos=14* || "${LINES[*]}" == *BlankPos=11* ]] ||
        fail "$1: H's step did not move the blank"
    # On a 5 x 5, H's step and its kind (the fourth argument).
    if [[ -n ${4:-} ]]; then
        drv_save_board "$dir" "$picture" S 5 "${homes5[@]}"
        drv_send "key Ctrl+R" "key H" || return
        drv_await_solver || return
        drv_send solver || return
        [[ "${LINES[*]}" == *"LastStep=$4"* ]] || fail "$1: H on 5 x 5 played ${LINES[*]}, not $4"
        drv_send state || return
        [[ "${LINES[*]}" == *BlankPos=10* || "${LINES[*]}" == *BlankPos=16* ||
            "${LINES[*]}" == *BlankPos=20* ]] || fail "$1: H's 5 x 5 step did not move the blank"
    fi
    local pid=$DRV_PID
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

check good 2 shortest near
for spoilt in missing short version; do check $spoilt "" plan plan; done
# Each table stands or falls alone.
check flipped "" plan near
check flipped5 2 shortest plan

e2e_done
