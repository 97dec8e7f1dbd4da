#!/usr/bin/env bash
# A second start beside a running copy of the same program folder: with a picture it hands the
# picture over and ends; the running copy opens it (at once, or once it is at rest), coming
# back from its own minimise first. Without a picture it ends silently and tells nobody. A copy
# killed outright never blocks the next; an ordinary end leaves no lock behind. The same holds
# with an unusable runtime folder, with none at all, with another user's things in the way,
# and in a program folder whose name is not UTF-8. With no private place at all the game says
# so and does not start.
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
driver_err="$E2E_TMP/driver.err" # must stay empty

start_driver() { # FOLDER [driver options]
    local folder=$1
    shift
    mkdir -p "$folder"
    cp "$ZOLTA_BINARY" "$folder/zolta"
    coproc DRV { exec "$ZOLTA_DRIVER" --instance --dir "$folder" "$@" 2>>"$driver_err"; }
    # Bash forgets these once the driver ends; the test still needs them then.
    driver_pid=$DRV_PID driver_in=${DRV[1]} driver_out=${DRV[0]}
    ask 'echo up'
}
ask() { # LINE...: sends the lines, then collects what they printed into OUT
    OUT=""
    printf '%s\n' "$@" "echo --" >&"$driver_in"
    local line
    while IFS= read -r -t 30 line <&"$driver_out"; do
        [[ "$line" == "--" ]] && return 0
        OUT+="$line"$'\n'
    done
    fail "the driver did not answer: $*"
}
value() { grep -aE "^$1=" <<<"$OUT" | head -1 | cut -d= -f2-; }
stop_driver() {
    eval "exec $driver_in>&-"
    wait "$driver_pid" 2>/dev/null || true
}
second() { # ARGS...: the real game started beside the driver; its output in SAID, status in RC
    RC=0
    SAID=$(timeout 20 "$folder/zolta" "$@" 2>&1) || RC=$?
}
expect_quiet() { # NAME: the second start ended at once, silently
    [[ $RC == 0 && -z "$SAID" ]] || fail "$1: the second start said '$SAID', status $RC"
}
expect_pic() { # NAME PATH: the running copy opens what it was handed, soon
    local tries
    for tries in $(seq 30); do
        ask state
        [[ "$(value PicPath)" == "$2" ]] && return 0
        ask 'wait 100'
    done
    fail "$1: PicPath is '$(value PicPath)', wanted '$2'"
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
kill -9 "$driver_pid"
wait "$driver_pid" 2>/dev/null
ls "$XDG_RUNTIME_DIR"/zolta-*.sock >/dev/null 2>&1 || fail "killed: no socket was left to test with"
start_driver "$folder"
second two.bmp
expect_quiet "after a kill"
expect_pic "after a kill" "$work/two.bmp"
stop_driver
leftover=$(ls -A "$XDG_RUNTIME_DIR")
[[ -z "$leftover" ]] || fail "an ordinary end left $leftover"

# A running copy that holds the lock but never answers (here a stand-in that accepts and stays
# silent, as a game swamped by silent callers does): the second start must not pass for having
# handed the picture over. It says so and ends with a failure status.
key=$(printf '%s' "$folder" | sha1sum | cut -c1-16)
python3 - "$XDG_RUNTIME_DIR/zolta-$key.lock" "$XDG_RUNTIME_DIR/zolta-$key.sock" <<'PY' &
import fcntl, socket, sys, time
lock = open(sys.argv[1], "a")
fcntl.flock(lock, fcntl.LOCK_EX)
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[2])
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
PY
mute=$!
for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/zolta-$key.sock" ]] && break; sleep 0.1; done
RC=0
SAID=$(timeout 20 "$ZOLTA_DRIVER" --instance --dir "$folder" -- one.jpg <<<"state" 2>/dev/null) || RC=$?
kill "$mute"
wait "$mute" 2>/dev/null
rm -f "$XDG_RUNTIME_DIR/zolta-$key.lock" "$XDG_RUNTIME_DIR/zolta-$key.sock"
untaken="Zolta is running already, but the picture could not be handed to it:\\n$work/one.jpg\\n\\nOpen it from the running game, or try again."
[[ $RC == 1 && "$SAID" == "msgbox 16 \"Zolta\" \"$untaken\""$'\n'"ended 1" ]] ||
    fail "no answer: status $RC, said: $SAID"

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

# Neither the runtime nor the temporary folder private: the lock and the socket go to a
# private folder of the player's cache, so a second start still ends and still hands over.
tmp_normal=$TMPDIR
export XDG_RUNTIME_DIR=/proc TMPDIR=/proc
driver_err="$E2E_TMP/nowhere.err" # Qt rightly complains of such a runtime folder
start_driver "$folder"
second
expect_quiet "cache, no picture"
second one.jpg
expect_quiet "cache"
expect_pic "cache" "$work/one.jpg"
[[ $(stat -c %a "$XDG_CACHE_HOME/zolta") == 700 ]] || fail "cache: the folder is not private"
[[ $(stat -c %a "$XDG_CACHE_HOME"/zolta/zolta-*.lock) == 600 ]] || fail "cache: the lock is not private"
stop_driver
[[ -z "$(ls -A "$XDG_CACHE_HOME/zolta")" ]] || fail "cache: left $(ls -A "$XDG_CACHE_HOME/zolta")"

# Nowhere private at all: the game says so, naming the folders it tried, and ends. It never runs
# beside another copy, and never ends without a word.
cache_normal=$XDG_CACHE_HOME
export XDG_CACHE_HOME=/proc
RC=0
SAID=$(timeout 20 "$ZOLTA_DRIVER" --instance --dir "$folder" <<<"state" 2>/dev/null) || RC=$?
nowhere="Zolta cannot start because it has no private place for its lock.\\n\\nIt tried:\\n/proc\\n/proc/zolta-$(id -u)\\n/proc/zolta\\n\\nThe game needs one of these to be a folder of yours that only you may use."
[[ $RC == 1 && "$SAID" == "msgbox 16 \"Zolta\" \"$nowhere\""$'\n'"ended 1" ]] ||
    fail "nowhere private: status $RC, said: $SAID"
export XDG_RUNTIME_DIR=$run_normal TMPDIR=$tmp_normal XDG_CACHE_HOME=$cache_normal
driver_err="$E2E_TMP/driver.err"

# Another user in the way, with no runtime folder: their zolta-UID in the shared temporary
# folder (a folder open to all, or a link) is refused, and their hold on the program folder
# stops nothing. The lock and the socket go to the player's cache, private; the home is the
# player's own, whatever HOME says. Another user is nobody, as root; otherwise the same things
# are made by the player and refused the same way.
others=()
[[ $(id -u) == 0 ]] && command -v setpriv >/dev/null &&
    others=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
chmod 755 "$E2E_TMP"
shared="$E2E_TMP/shared"
mkdir -m 1777 "$shared"
theirs="$shared/zolta-$(id -u)"
folder="$E2E_TMP/theirs"
mkdir -m 755 "$folder"
# The lock is held by the sleep itself, so that ending it lets go.
"${others[@]}" bash -c 'exec 9<"$1" && flock -x 9 && exec sleep 60' _ "$folder" &
holder=$!
home=$(getent passwd "$(id -u)" | cut -d: -f6)
ways=(folder link home)
# A player with no home of their own to write in has no cache there either.
[[ -d $home && -w $home ]] || ways=(folder link)
# Root may write in any folder: only the owner tells another user's private one from its own.
((${#others[@]})) && ways+=(private)
for way in "${ways[@]}"; do
    rm -rf "$theirs"
    case $way in
    folder) "${others[@]}" mkdir -m 777 "$theirs" ;;
    link) "${others[@]}" ln -s "$E2E_TMP" "$theirs" ;;
    private) "${others[@]}" mkdir -m 700 "$theirs" ;;
    home)
        "${others[@]}" mkdir -m 777 "$theirs"
        cache=$home/.cache/zolta
        made_cache=0
        [[ -e $cache ]] || made_cache=1
        ;;
    esac
    [[ $way == home ]] && env_for=(-u XDG_CACHE_HOME HOME="$E2E_TMP/not-home") ||
        { env_for=(); cache=$XDG_CACHE_HOME/zolta; }
    coproc DRV { exec env -u XDG_RUNTIME_DIR "${env_for[@]}" TMPDIR="$shared" \
        "$ZOLTA_DRIVER" --instance --dir "$folder" 2>>"$driver_err"; }
    driver_pid=$DRV_PID driver_in=${DRV[1]} driver_out=${DRV[0]}
    cp "$ZOLTA_BINARY" "$folder/zolta"
    ask 'echo up'
    RC=0
    SAID=$(env -u XDG_RUNTIME_DIR "${env_for[@]}" TMPDIR="$shared" timeout 20 "$folder/zolta" \
        one.jpg 2>&1) || RC=$?
    expect_quiet "another user's $way"
    expect_pic "another user's $way" "$work/one.jpg"
    [[ $(stat -c '%a %u' "$cache" "$cache"/zolta-*.lock 2>&1) == "700 $(id -u)"$'\n'"600 $(id -u)" ]] ||
        fail "another user's $way: no private lock in $cache"
    ask 'file two.bmp' 'click cb_new'
    stop_driver
    [[ -z "$(ls -A "$cache")" ]] || fail "another user's $way: left $(ls -A "$cache")"
done
# As root, another user's lock file in a private folder of the player's: root may open and lock
# it, and only its owner says it is no lock of the player's. The lock goes to the next place.
if ((${#others[@]})); then
    folder="$E2E_TMP/their-lock"
    mkdir -m 755 "$folder"
    own_run="$E2E_TMP/own-run"
    mkdir -m 700 "$own_run"
    key=$(printf '%s' "$folder" | sha1sum | cut -c1-16)
    : >"$own_run/zolta-$key.lock"
    chmod 600 "$own_run/zolta-$key.lock"
    chown 65534:65534 "$own_run/zolta-$key.lock"
    coproc DRV { exec env XDG_RUNTIME_DIR="$own_run" TMPDIR="$tmp_normal" \
        "$ZOLTA_DRIVER" --instance --dir "$folder" 2>>"$driver_err"; }
    driver_pid=$DRV_PID driver_in=${DRV[1]} driver_out=${DRV[0]}
    cp "$ZOLTA_BINARY" "$folder/zolta"
    ask 'echo up'
    RC=0
    SAID=$(env XDG_RUNTIME_DIR="$own_run" TMPDIR="$tmp_normal" timeout 20 "$folder/zolta" one.jpg 2>&1) ||
        RC=$?
    expect_quiet "another user's lock file"
    expect_pic "another user's lock file" "$work/one.jpg"
    [[ -e "$fallback/zolta-$key.lock" ]] ||
        fail "another user's lock file: the lock is not in $fallback ($(ls -la "$own_run"))"
    [[ $(stat -c %u "$own_run/zolta-$key.lock") == 65534 ]] ||
        fail "another user's lock file was taken over"
    stop_driver
fi
if [[ ${made_cache:-0} == 1 ]]; then
    rm -rf "$cache"
    rmdir "$home/.cache" 2>/dev/null
fi
kill "$holder"
wait "$holder" 2>/dev/null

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
