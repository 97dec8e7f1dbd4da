#!/usr/bin/env bash
# A program folder the player may not write. Without its library the game cannot start: it says
# why in a message box and on standard error and exits with status 1, leaving the folder as it
# was. With the library already there it starts and plays; saving, and saving on exit, say
# "Save - ERROR" and the folder stays as it was.
#
# Permission bits do not stop root, so as root the driver runs as nobody (uid 65534); without
# setpriv, or when nobody cannot run the driver, the test is skipped with a message.
source "$(dirname "$0")/lib/e2e.sh"

skip() {
    echo "skipped: $*"
    exit 0
}

as_player=()
chmod 755 "$E2E_TMP"
if [[ $(id -u) == 0 ]]; then
    command -v setpriv >/dev/null || skip "running as root, and setpriv is missing to drop it"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    "${as_player[@]}" test -x "$ZOLTA_DRIVER" || skip "nobody may not run $ZOLTA_DRIVER"
fi
# The player's own runtime and temporary folders.
player_run="$E2E_TMP/player-run"
mkdir -m 700 "$player_run" "$E2E_TMP/player-tmp"
if ((${#as_player[@]})); then chown 65534:65534 "$player_run" "$E2E_TMP/player-tmp"; fi

# play FOLDER < script: the driver as the player, on that program folder.
play() {
    OUT=$(XDG_RUNTIME_DIR="$player_run" TMPDIR="$E2E_TMP/player-tmp" \
        "${as_player[@]}" "$ZOLTA_DRIVER" --dir "$1" 2>"$E2E_TMP/stderr")
    RC=$?
    ERR=$(<"$E2E_TMP/stderr")
}

listing() { (cd "$1" && find . -printf '%p %s %m\n' | sort); }

photos="$E2E_TMP/photos"
mkdir -m 755 "$photos"
cp "${ZOLTA_FIXTURES:-$(dirname "$0")/../fixtures}/pictures/quad24.bmp" "$photos/photo.bmp"
chmod 644 "$photos/photo.bmp"

# No library yet: start-up cannot create it.
game="$E2E_TMP/no-library"
mkdir -m 555 "$game"
play "$game" <<<"state"
expect_rc "no library" 1
message="Zolta cannot create its picture library folder\\n$game/lib\\n\\nPermission denied.\\n\\nThe game needs a folder it can write to."
expect_out "no library" "msgbox 16 \"Zolta\" \"$message\"
ended 1"
grep -qxF "zolta: Zolta cannot create its picture library folder" <<<"$ERR" ||
    fail "no library: no 'zolta: ...' line on standard error (stderr: $ERR)"
[[ -z $(ls -A "$game") ]] || fail "no library: the folder was changed: $(ls -A "$game")"

# The library is there: the game plays, and only saving fails, clearly.
game="$E2E_TMP/with-library"
mkdir -m 755 "$game" "$game/lib"
chmod 555 "$game"
before=$(listing "$game")
play "$game" <<EOF
file $photos/photo.bmp
click cb_new
click cb_scramble
click cb_save
tag cb_type
answer yes
click cb_exit
EOF
expect_rc "with library" 0
save_error="msgbox 16 \"Save - ERROR\" \"The file \\\"$game/zolta.pzl\\\" could not be written: Permission denied.\""
expect_out "with library" "$save_error
cb_type S
msgbox 36 \"Save on Exit\" \"Save Current Puzzle\"
$save_error
ended 0"
[[ $(listing "$game") == "$before" ]] || fail "with library: the folder was changed"

e2e_done
