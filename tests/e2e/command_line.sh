#!/usr/bin/env bash
# The game's own options, read before anything of Qt starts: --help and --version print and end,
# an unknown option is an error, and none of them needs a display, opens a window or takes the
# lock. `--` still ends the options, so a picture may be named --help.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_BINARY:?ZOLTA_BINARY must name the zolta program}"
fixtures="${ZOLTA_FIXTURES:-$(dirname "$0")/../fixtures}/pictures"

# run PROGRAM ARGS...: with no display to reach, so a start of Qt would fail at once.
run() {
    OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" 2>"$E2E_TMP/stderr")
    RC=$?
    ERR=$(<"$E2E_TMP/stderr")
}
usage_first="Usage: zolta [--] [PICTURE]"

# args | status | first line of standard output | first line of standard error
while IFS='|' read -r args rc out err; do
    read -r -a argv <<<"$args"
    run "$ZOLTA_BINARY" "${argv[@]}"
    [[ $RC == "$rc" ]] || fail "zolta $args: status $RC, not $rc ($ERR)"
    [[ ${OUT%%$'\n'*} == "$out" ]] || fail "zolta $args: printed '${OUT%%$'\n'*}', not '$out'"
    [[ ${ERR%%$'\n'*} == "$err" ]] || fail "zolta $args: said '${ERR%%$'\n'*}' on stderr, not '$err'"
done <<EOF2
--help|0|$usage_first|
--version|0|zolta 1.0.0|
photo.jpg --help|0|$usage_first|
-platform offscreen --version|0|zolta 1.0.0|
--platform=offscreen --help|0|$usage_first|
--frob|2||zolta: unknown option '--frob'
-x photo.jpg|2||zolta: unknown option '-x'
photo.jpg --helpme|2||zolta: unknown option '--helpme'
EOF2

# The error gives the usage after its line; the help says where this kind keeps its files.
run "$ZOLTA_BINARY" --frob
[[ $(sed -n 2p <<<"$ERR") == "$usage_first" ]] || fail "no usage after the error"
run "$ZOLTA_BINARY" --help
[[ $OUT == *"kept in the program's own folder, $(dirname "$(readlink -f "$ZOLTA_BINARY")")."* ]] ||
    fail "the help does not name the program folder: $OUT"
if [[ -n ${ZOLTA_SYSTEM_BINARY:-} ]]; then
    run "$ZOLTA_SYSTEM_BINARY" --help
    [[ $OUT == *'kept in $XDG_DATA_HOME/zolta/ (by default ~/.local/share/zolta/).'* ]] ||
        fail "the system kind's help does not name the data folder: $OUT"
fi
# Output that cannot be written is a failure, not a silent success.
env -u DISPLAY QT_QPA_PLATFORM=xcb "$ZOLTA_BINARY" --help >/dev/full 2>/dev/null
[[ $? == 1 ]] || fail "--help into a full output did not fail"
# No lock, no socket, nothing in the runtime folder.
[[ -z $(ls -A "$XDG_RUNTIME_DIR") ]] || fail "the options left $(ls -A "$XDG_RUNTIME_DIR") behind"

# After --, a picture named --help opens in the game, which keeps running.
game="$E2E_TMP/game"
mkdir -p "$game/lib" "$E2E_TMP/pictures"
cp "$ZOLTA_BINARY" "$game/zolta"
cp "$fixtures/quad.jpg" "$E2E_TMP/pictures/--help"
(cd "$E2E_TMP/pictures" && QT_QPA_PLATFORM=offscreen exec timeout 3 "$game/zolta" -- --help >"$E2E_TMP/out" 2>&1)
rc=$?
[[ $rc == 124 ]] || fail "zolta -- --help ended with $rc instead of playing: $(<"$E2E_TMP/out")"
[[ ! -s "$E2E_TMP/out" ]] || fail "zolta -- --help printed: $(<"$E2E_TMP/out")"

e2e_done
