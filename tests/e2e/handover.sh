#!/usr/bin/env bash
# A second start beside a running copy of the same program folder: with a picture it hands the
# picture over and ends; the running copy opens it (at once, or once it is at rest), coming
# back from its own minimise first. Without a picture it ends silently and tells nobody. A copy
# killed outright never blocks the next; an ordinary end leaves no lock behind. The same holds
# with an unusable runtime folder, with none at all, and in a program folder whose name is not
# UTF-8.
# The running copy is the driver taking part in the instance check (--instance); the second
# start is the real game, copied into the driver's program folder.
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_BINARY:?ZOLTA_BINARY must name the zolta program}"
fixtures="${ZOLTA_FIXTURES:-$(dirname "$0")/../fixtures}/pictures"

work="$E2E_TMP/work"
mkdir -p "$work"
cp "$fixtures/quad.jpg" "$work/one.jpg"
cp "$fixtures/quad24.bmp" "$work/two.bmp"
cp "$fixtures/quad.gif" "$work/$(printf 'thr\xffee.gif')"
cd "$work" || exit 1
fallback="$TMPDIR/zolta-$(id -u)"

start_driver() { # FOLDER [driver options]
    local folder=$1
    shift
    mkdir -p "$folder"
    cp "$ZOLTA_BINARY" "$folder/zolta"
    coproc DRV { exec "$ZOLTA_DRIVER" --instance --dir "$folder" "$@" 2>>"$E2E_TMP/driver.err"; }
    DRV_PID=$DRV_PID
    ask 'echo up'
}
ask() { # LINE...: sends the lines, then collects what they printed into OUT
    OUT=""
    printf '%s\n' "$@" "echo --" >&"${DRV[1]}"
    local line
    while IFS= read -r -t 30 line <&"${DRV[0]}"; do
        [[ "$line" == "--" ]] && return 0
        OUT+="$line"$'\n'
    done
    fail "the driver did not answer: $*"
}
value() { grep -aE "^$1=" <<<"$OUT" | head -1 | cut -d= -f2-; }
stop_driver() {
    local pid=$DRV_PID
    eval "exec ${DRV[1]}>&-"
    wait "$pid" 2>/dev/null || true
}
second() { # ARGS...: the real game started beside the driver; its output in SAID, status in RC
    RC=0
    SAID=$(timeout 20 "$folder/zolta" "$@" 2>&1) || RC=$?
}
expect_quiet() { # NAME: the second start ended at once, silently
    [[ $RC == 0 && -z "$SAID" ]] || fail "$1: the second start said '$SAID', status $RC"
}
expect_pic() { # NAME PATH
    ask state
    [[ "$(value PicPath)" == "$2" ]] || fail "$1: PicPath is '$(value PicPath)', wanted '$2'"
}

# Handed over, relative path made absolute; a second start with no picture changes nothing.
folder="$E2E_TMP/game"
start_driver "$folder"
second one.jpg
expect_quiet "hand-over"
expect_pic "hand-over" "$work/one.jpg"
second
expect_quiet "no picture"
expect_pic "no picture" "$work/one.jpg"
grep -aq "^msgbox" <<<"$OUT" && fail "no picture: $OUT"

# Busy in find mode: the picture waits, and opens once the game is at rest.
ask 'click cb_scramble' 'click cb_help'
second "$work/two.bmp"
expect_quiet "busy"
ask 'wait 300' state
[[ "$(value PicPath)" == "$work/one.jpg" && "$(value FindMode)" == -1 ]] ||
    fail "busy: the picture opened in find mode: $(value PicPath)"
ask 'click cb_help' 'wait 300'
expect_pic "busy, then at rest" "$work/two.bmp"

# Minimised with the game's own minimise: restored through it, then opened.
ask 'click cb_min' state
[[ "$(value MinState)" == 2 ]] || fail "minimise: MinState $(value MinState)"
second one.jpg
expect_quiet "minimised"
ask 'wait 300' state 'visible tlmain'
[[ "$(value MinState)" == -1 && "$(value PicPath)" == "$work/one.jpg" ]] ||
    fail "minimised: MinState $(value MinState), PicPath $(value PicPath)"
grep -aqx "tlmain 1" <<<"$OUT" || fail "minimised: the window did not come back"

# Killed outright: the lock and socket it leaves block nothing.
kill -9 "$DRV_PID"
wait "$DRV_PID" 2>/dev/null
ls "$XDG_RUNTIME_DIR"/zolta-*.sock >/dev/null 2>&1 || fail "killed: no socket was left to test with"
start_driver "$folder"
second two.bmp
expect_quiet "after a kill"
expect_pic "after a kill" "$work/two.bmp"
stop_driver
leftover=$(ls -A "$XDG_RUNTIME_DIR")
[[ -z "$leftover" ]] || fail "an ordinary end left $leftover"

# Runtime folders that cannot hold the lock: the private folder under TMPDIR takes over, so
# a second start still ends and still hands over.
plain="$E2E_TMP/plain-file"
: >"$plain"
run_normal=$XDG_RUNTIME_DIR
for runtime in "$E2E_TMP/missing" "$plain" /proc ""; do
    if [[ -z "$runtime" ]]; then unset XDG_RUNTIME_DIR; else export XDG_RUNTIME_DIR=$runtime; fi
    start_driver "$folder"
    second
    expect_quiet "runtime '$runtime', no picture"
    second one.jpg
    expect_quiet "runtime '$runtime'"
    expect_pic "runtime '$runtime'" "$work/one.jpg"
    ask 'file two.bmp' 'click cb_new'
    stop_driver
    [[ -z "$(ls -A "$fallback")" ]] || fail "runtime '$runtime': left $(ls -A "$fallback")"
done
export XDG_RUNTIME_DIR=$run_normal

# With no runtime folder, as root on a console: the real game says nothing, and a logout's
# SIGTERM still removes its lock.
folder="$E2E_TMP/alone"
mkdir -p "$folder"
cp "$ZOLTA_BINARY" "$folder/zolta"
env -u XDG_RUNTIME_DIR "$folder/zolta" >"$E2E_TMP/alone.out" 2>&1 &
alone=$!
for _ in $(seq 100); do [[ -d "$folder/lib" ]] && break; sleep 0.1; done
sleep 0.5
kill -0 "$alone" 2>/dev/null || fail "no runtime folder: the game did not start"
RC=0
SAID=$(env -u XDG_RUNTIME_DIR timeout 20 "$folder/zolta" 2>&1) || RC=$?
expect_quiet "no runtime folder, second start"
kill -TERM "$alone"
wait "$alone" 2>/dev/null
[[ -s "$E2E_TMP/alone.out" ]] && fail "no runtime folder: the game printed $(cat "$E2E_TMP/alone.out")"
[[ -z "$(ls -A "$fallback")" ]] || fail "no runtime folder: SIGTERM left $(ls -A "$fallback")"

# A program folder whose name is not UTF-8: the real game finds it (lib/ appears there), hands
# over to the copy running there, and the picture's own bytes survive.
folder="$E2E_TMP/$(printf 'g\xe9me\xff')"
start_driver "$folder"
second "$(printf 'thr\xffee.gif')"
expect_quiet "folder not UTF-8"
expect_pic "folder not UTF-8" "$work/$(printf 'thr\xffee.gif')"
stop_driver
rm -rf "$folder/lib"
"$folder/zolta" >"$E2E_TMP/bytes.out" 2>&1 &
own=$!
for _ in $(seq 100); do [[ -d "$folder/lib" ]] && break; sleep 0.1; done
[[ -d "$folder/lib" ]] || fail "folder not UTF-8: the game made no lib/ there ($(cat "$E2E_TMP/bytes.out"))"
kill -0 "$own" 2>/dev/null || fail "folder not UTF-8: the game ended: $(cat "$E2E_TMP/bytes.out")"
kill -TERM "$own"
wait "$own" 2>/dev/null

[[ -s "$E2E_TMP/driver.err" ]] && fail "the driver said: $(cat "$E2E_TMP/driver.err")"
e2e_done
