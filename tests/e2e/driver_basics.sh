#!/usr/bin/env bash
# The scripted driver itself: the start-up window it reports, its script syntax, bad lines,
# message boxes and the program's end, playing through a pipe, and screenshots.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"

# --- the start-up window, as geometry and state report it
drive <<'EOF'
geometry tlframe_main
geometry tlrz
geometry fr_cmd
geometry lbllogo
EOF
expect_rc "start-up layout" 0
expect_out "start-up layout" "tlframe_main 138 101 534 408 1
tlrz 146 109 517 391 1
fr_cmd 224 0 353 24 1
lbllogo 622 0 132 21 1"

drive <<'EOF'
geometry tlpcs(0)
geometry tlpcs(1)
geometry tlpcs(2)
geometry tlpcs(3)
geometry tlpcs(4)
geometry tlpcs(5)
EOF
OUT=$(awk '{print $1, $2, $3, $6}' <<<"$OUT") # the slots' size is the layout's business
expect_out "tray slots" "tlpcs(0) 138 523 0
tlpcs(1) 227 523 0
tlpcs(2) 316 523 0
tlpcs(3) 405 523 0
tlpcs(4) 494 523 0
tlpcs(5) 583 523 0"

dir="$E2E_TMP/game"
drive --dir "$dir" <<<"state"
expect_rc "state" 0
for line in GameType=S PuzzleOn=0 FindMode=0 GridSize=6 TileCount=36 TileW=86 TileH=65 \
    GridColor=16777215 DragIndex=-1 PicPath= "LibPath=$dir/lib" "SavePath=$dir/zolta.pzl" \
    MinState=-1 Board=-; do
    expect_line "state" "$line"
done
names=$(cut -d= -f1 <<<"$OUT" | tr '\n' ' ')
[[ "$names" == "GameType PuzzleOn FindMode GridSize TileCount TileW TileH RightCount BlankPos GridColor DragIndex DragFrom FoundPos FoundCol FoundRow FoundX FoundY PicPath LibPath SavePath DlgFile DlgTitle MinState Board Tray TmpRec end " ]] ||
    fail "state: variables out of order: $names"
[[ -d "$dir/lib" ]] || fail "--dir: the game made no lib folder in $dir"

drive --screen 1024x768 <<<"geometry tlmain"
expect_out "--screen" "tlmain 109 81 806 606 1"

# --- the game's own minimise stays minimised, in real time too, until the player restores it
for pace in "" --real-time; do
    # shellcheck disable=SC2086 # no option is no word
    drive $pace <<'EOF'
click cb_min
wait 1000
geometry tlmin
visible tlmain
restore tlmin
state
visible tlmain
EOF
    expect_rc "minimise $pace" 0
    expect_line "minimise $pace" "tlmin 0 0 240 1 1"
    expect_line "minimise $pace" "tlmain 0"
    expect_line "minimise $pace" "MinState=-1"
    expect_line "minimise $pace" "tlmain 1"
done

# --- comments, blank lines, quotes and line ends, from a file as from standard input
script="$E2E_TMP/syntax.zd"
printf '%s\n' '# heading' '' '   # indented comment' 'echo one # trailing comment' \
    'echo "two # not a comment"' $'\t' $'echo three\r' >"$script"
for source in file stdin; do
    if [[ $source == file ]]; then drive "$script" </dev/null; else drive <"$script"; fi
    expect_rc "syntax ($source)" 0
    expect_out "syntax ($source)" "one
two # not a comment
three"
done

# --- a bad line stops the driver with its number; nothing after it runs
bad_scripts=(
    $'# setup\n\nfrob 1\necho never'
    $'echo ok\nclick nosuch\necho never'
    $'press tlrz ten 5'
    $'geometry'
)
bad_errors=(
    "zolta-drive: line 3: unknown command 'frob'"
    "zolta-drive: line 2: no control 'nosuch' on tlmain"
    "zolta-drive: line 1: 'ten' is not a number"
    "zolta-drive: line 1: usage: geometry NAME"
)
bad_outputs=("" "ok" "" "")
for i in "${!bad_scripts[@]}"; do
    drive <<<"${bad_scripts[$i]}"
    [[ "$RC" != 0 ]] || fail "bad line $i: exit status 0"
    grep -qxF -- "${bad_errors[$i]}" <<<"$ERR" || fail "bad line $i: stderr was '$ERR'"
    expect_out "bad line $i" "${bad_outputs[$i]}"
done
drive --no-such-option </dev/null
[[ "$RC" != 0 && "$ERR" == *usage:* ]] || fail "unknown option: status $RC, stderr '$ERR'"
drive "$E2E_TMP/missing.zd" </dev/null
[[ "$RC" != 0 && "$ERR" == *missing.zd* ]] || fail "missing script: status $RC, stderr '$ERR'"

# --- the program's end and message boxes
drive <<'EOF'
answer yes
click cb_exit
echo never
EOF
expect_rc "exit button" 0
expect_out "exit button" "ended 0"

if [[ -d /proc/self ]]; then
    # No folder can be made inside /proc, even by root: the game's start-up gives up with a
    # message box (several lines of text), then ends with a failure.
    drive --dir /proc <<<"echo never"
    expect_rc "fatal start" 1
    [[ $(wc -l <<<"$OUT") == 2 ]] || fail "fatal start: a line feed escaped the message box line"
    [[ "$(head -n1 <<<"$OUT")" =~ ^msgbox\ 16\ \"Zolta\"\ \".*/proc/lib\\n.*\"$ ]] ||
        fail "fatal start: message box line was '$(head -n1 <<<"$OUT")'"
    [[ "$(tail -n1 <<<"$OUT")" == "ended 1" ]] || fail "fatal start: no 'ended 1'"
fi

# --- playing through a pipe: each line is answered before the next is written
coproc DRV { exec "$ZOLTA_DRIVER" 2>"$E2E_TMP/coproc.err"; }
ask() { # LINE: writes it, then reads one line of answer into REPLY
    printf '%s\n' "$1" >&"${DRV[1]}"
    REPLY=""
    read -r -t 60 REPLY <&"${DRV[0]}" || fail "pipe: no answer to '$1'"
}
ask "echo hello"
[[ "$REPLY" == hello ]] || fail "pipe: echo answered '$REPLY'"
printf 'move 400 300\n' >&"${DRV[1]}" # reports nothing: the next answer is the next line's
ask "tag cb_type"
[[ "$REPLY" == "cb_type S" ]] || fail "pipe: tag answered '$REPLY'"
ask "geometry tlrz"
[[ "$REPLY" == "tlrz 146 109 517 391 1" ]] || fail "pipe: geometry answered '$REPLY'"
ask "state"
state="$REPLY"
while [[ "$REPLY" != end ]] && read -r -t 60 REPLY <&"${DRV[0]}"; do state+=$'\n'"$REPLY"; done
grep -qx "GridSize=6" <<<"$state" || fail "pipe: state was '$state'"
# shellcheck disable=SC2153 # coproc sets DRV_PID
drv_pid=$DRV_PID
to_driver=${DRV[1]}
exec {to_driver}>&- # the end of the input ends the game
wait "$drv_pid"
rc=$?
[[ $rc == 0 ]] || fail "pipe: exit status $rc at the end of input ($(<"$E2E_TMP/coproc.err"))"

# --- screenshots
drive <<EOF
shot tlmain "$E2E_TMP/start.png"
EOF
expect_rc "shot" 0
png=$(od -An -tx1 -N24 "$E2E_TMP/start.png" 2>/dev/null | tr -d ' \n')
[[ "${png:0:16}" == 89504e470d0a1a0a && "${png:24:8}" == 49484452 ]] || fail "shot: not a PNG"
[[ "${png:32:16}" == 000003260000025e ]] || fail "shot: size is not 806 x 606 (IHDR ${png:32:16})"

# --- every run above cleaned up its temporary program folder, whichever way it ended
leftovers=$(ls -A "$TMPDIR")
[[ -z "$leftovers" ]] || fail "temporary folders left behind: $leftovers"

e2e_done
