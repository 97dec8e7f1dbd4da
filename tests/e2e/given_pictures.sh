#!/usr/bin/env bash
# Pictures given from outside: on the command line (zolta-drive -- PICTURE, as zolta PICTURE)
# and dropped on the window. Each opens as the open-image dialog's choice does, with the same
# messages for a bad file, but without the dialog's own tests (extension, library folder); a
# drop is refused unless the game is at rest.
# shellcheck disable=SC2016 # the scripts are single-quoted on purpose
source "$(dirname "$0")/lib/e2e.sh"
fixtures="${ZOLTA_FIXTURES:-$(dirname "$0")/../fixtures}/pictures"

work="$E2E_TMP/work"
mkdir -p "$work/sub"
cp "$fixtures/quad.jpg" "$work/sub/photo.JPG"
cp "$fixtures/quad.jpg" "$work/sub/photo.jpeg"
cp "$fixtures/quad24.bmp" "$work/other.bmp"
cp "$fixtures/broken/text.jpg" "$work/bad.jpg"
game="$E2E_TMP/game"
mkdir -p "$game/lib"
cp "$fixtures/quad.gif" "$game/lib/TL_quad.gif"

cd "$work" || exit 1
picked() { grep -E '^(PicPath|PuzzleOn)=' <<<"$OUT" | tr '\n' ' '; }

# The command line: a relative path is made absolute, any extension of a real picture opens,
# and a picture of the library opens too.
while IFS='|' read -r arg want; do
    drive --dir "$game" -- "$arg" <<<'state'
    expect_rc "command line $arg" 0
    [[ "$(picked)" == "PuzzleOn=0 PicPath=$want " ]] || fail "command line $arg: $(picked)"
    grep -q '^msgbox' <<<"$OUT" && fail "command line $arg: $OUT"
done <<CASES
sub/photo.JPG|$work/sub/photo.JPG
./sub/photo.jpeg|$work/sub/photo.jpeg
$game/lib/TL_quad.gif|$game/lib/TL_quad.gif
CASES

# A file that is no picture: LoadPic's own message, then no picture and the game goes on.
drive --dir "$game" -- bad.jpg <<<$'state\nclick cb_scramble\nstate'
expect_rc "bad picture" 0
grep -qE "^msgbox 16 \"Open - ERROR\" \"The picture \\\\\"$work/bad.jpg\\\\\" cannot be opened: " <<<"$OUT" ||
    fail "bad picture: no Open - ERROR message: $OUT"
[[ $(grep -c '^PicPath=$' <<<"$OUT") == 2 ]] || fail "bad picture: a picture is set: $OUT"
drive --dir "$game" -- "$work/none.jpg" <<<'state'
grep -q '^msgbox 16 "Open - ERROR" ' <<<"$OUT" || fail "missing picture: no message: $OUT"

# No picture given: the game starts as ever.
drive --dir "$game" <<<'state'
expect_line "no picture" "PicPath="

# Drops at rest: in play and out of play, several files open the first.
drive --dir "$game" <<EOF2
drop 300 200 $work/other.bmp $work/sub/photo.JPG
state
click cb_scramble
drop tlmain 10 10 sub/photo.jpeg
state
EOF2
expect_rc "drop" 0
[[ $(grep -E '^PicPath=' <<<"$OUT" | tr '\n' ' ') == "PicPath=$work/other.bmp PicPath=$work/sub/photo.jpeg " ]] ||
    fail "drop: $(grep -E '^PicPath=' <<<"$OUT")"
[[ $(grep -c '^PuzzleOn=0' <<<"$OUT") == 2 ]] || fail "drop: the puzzle in play was kept"
[[ -z "$ERR" ]] || fail "drop: $ERR"

# Drops refused: find mode, the full image, the help panel, a carried piece, a modal form.
# Each case has other.bmp scrambled and drops photo.JPG, which must not open; once the game is
# at rest again the same drop opens it.
while IFS='|' read -r name before busy rest; do
    drive --dir "$game" -- "$work/other.bmp" <<EOF2
$before
click cb_scramble
$busy
drop 300 200 $work/sub/photo.JPG
state
$rest
drop 300 200 $work/sub/photo.JPG
state
EOF2
    got=$(grep -E '^PicPath=' <<<"$OUT" | tr '\n' ' ')
    [[ "$got" == "PicPath=$work/other.bmp PicPath=$work/sub/photo.JPG " ]] ||
        fail "busy $name: $got (stderr: $ERR)"
    grep -qE 'tlmain refused the drop|blocks tlmain' <<<"$ERR" ||
        fail "busy $name: the driver did not say the drop was refused: $ERR"
done <<'CASES'
find mode|echo|click cb_help|click cb_help
full image|echo|click cb_full|click tlrz_s
help panel|echo|click cb_helpdoc|click hlpdoc
carried piece|click cb_type|press tlrz 5 5|release tlmain 5 400
modal form|echo|click cb_resize|click rzfrm.cb_cancel
CASES

e2e_done
