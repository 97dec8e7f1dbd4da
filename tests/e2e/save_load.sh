#!/usr/bin/env bash
# A game survives the program's end: play a few moves, save, exit; start the game again in the
# same folder and load. The state and the window must be exactly those of the moment of the
# save, for both game types.
# shellcheck disable=SC2154 # the S_<Name> variables are made by state() from the state block
source "$(dirname "$0")/lib/e2e.sh"

# A 160 x 120 BMP whose every piece looks different, written without any picture tool.
picture="$E2E_TMP/pattern.bmp"
le32() { printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
{
    # shellcheck disable=SC2059 # the escapes are the format
    printf "BM$(le32 57654)$(le32 0)$(le32 54)$(le32 40)$(le32 160)$(le32 120)\\001\\000\\030\\000$(le32 0)$(le32 57600)$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
    for ((y = 119; y >= 0; y--)); do
        row=""
        for ((x = 0; x < 160; x++)); do
            printf -v px '\\%03o\\%03o\\%03o' $(((x + y) & 255)) $((y * 5 & 255)) $((x * 7 & 255))
            row+=$px
        done
        # shellcheck disable=SC2059
        printf "$row"
    done
} >"$picture"
[[ $(stat -c %s "$picture") == 57654 ]] || fail "the test picture has the wrong size"

# The shared state that must come back; the rest (dialog names, scratch results) may differ.
kept() {
    grep -E '^(GameType|PuzzleOn|FindMode|GridSize|TileCount|TileW|TileH|RightCount|BlankPos|GridColor|DragIndex|PicPath|LibPath|SavePath|MinState|Board|Tray)=' <<<"$1"
}

ask() { # LINE: sends it and reads one line of answer into REPLY
    printf '%s\n' "$1" >&"${DRV[1]}"
    REPLY=""
    read -r -t 60 REPLY <&"${DRV[0]}" || fail "$type: no answer to '$1'"
}
send() { # LINE: sends a line that prints nothing, and waits until it is done
    printf '%s\n' "$1" >&"${DRV[1]}"
    ask "echo done"
    [[ "$REPLY" == "done" ]] || fail "$type: '$1' printed '$REPLY'"
}
state() { # the state block into STATE, and its values into shell variables S_<Name>
    ask state
    STATE="$REPLY"
    while [[ "$REPLY" != end ]] && read -r -t 60 REPLY <&"${DRV[0]}"; do STATE+=$'\n'"$REPLY"; done
    while IFS='=' read -r name value; do
        [[ "$name" =~ ^[A-Za-z]+$ ]] && printf -v "S_$name" '%s' "$value"
    done <<<"$STATE"
}
geometry() { # NAME: its place into GX, GY, GW, GH
    ask "geometry $1"
    read -r _ GX GY GW GH _ <<<"$REPLY"
}
cell_point() { # POS: a point inside the cell into CX, CY (board pixels), FX, FY (form pixels)
    CX=$(($1 % S_GridSize * S_TileW + S_TileW / 2))
    CY=$(($1 / S_GridSize * S_TileH + S_TileH / 2))
    FX=$((BX + CX))
    FY=$((BY + CY))
}
click_cell() { # POS
    cell_point "$1"
    send "press tlrz $CX $CY"
    send "release $FX $FY"
}
carry() { # FROM-KIND FROM TO-KIND TO: drags a piece between a board cell and a tray slot
    if [[ $1 == cell ]]; then
        cell_point "$2"
        send "press tlrz $CX $CY"
    else
        send "press tlpcs($2) $((S_TileW / 2)) $((S_TileH / 2))"
    fi
    if [[ $3 == cell ]]; then
        cell_point "$4"
    else
        geometry "tlpcs($4)"
        FX=$((GX + S_TileW / 2))
        FY=$((GY + S_TileH / 2))
    fi
    # The piece's corner lands 4 pixels above and left of the pointer.
    send "move $((FX + 4)) $((FY + 4))"
    send "release $((FX + 4)) $((FY + 4))"
}
# The last button clicked keeps the focus frame, so before each screenshot the board takes the
# focus with a click on its last pixel, which lies in no cell and so does nothing; the pointer
# then rests on the window's black edge, where nothing lights up.
settle_template="press tlrz BW1 BH1
release BXW BYH
move 803 603"
shot() {
    local line
    while read -r line; do send "$line"; done <<<"$settle"
    send "shot tlmain $1"
}

same_picture() { # NAME A B
    cmp -s "$2" "$3" && return 0
    local how=""
    if command -v compare >/dev/null; then
        how=" ($(compare -metric AE "$2" "$3" "$E2E_TMP/$1-diff.png" 2>&1 || true) pixels differ)"
    fi
    fail "$1: the window after the load does not look as it did at the save$how"
}

for type in S D; do
    dir="$E2E_TMP/game-$type"
    coproc DRV { exec "$ZOLTA_DRIVER" --dir "$dir" 2>"$E2E_TMP/drive-$type.err"; }
    # shellcheck disable=SC2153 # set by coproc
    drv_pid=$DRV_PID

    if [[ $type == D ]]; then
        send "click cb_type"
        send "click cb_grid" # and a black grid
    fi
    send "file \"$picture\""
    send "click cb_new"
    send "click cb_scramble"
    state
    [[ $S_PuzzleOn == -1 && $S_GameType == "$type" ]] || fail "$type: no puzzle in play after the scramble"
    geometry tlrz
    BX=$GX BY=$GY
    settle=$(sed -e "s/BW1/$((GW - 1))/; s/BH1/$((GH - 1))/; s/BXW/$((GX + GW - 1))/; s/BYH/$((GY + GH - 1))/" <<<"$settle_template")

    if [[ $type == S ]]; then
        # Four slides, never straight back.
        previous=-1
        for _ in 1 2 3 4; do
            blank=$S_BlankPos col=$((S_BlankPos % S_GridSize)) row=$((S_BlankPos / S_GridSize))
            for next in $((col > 0 ? blank - 1 : -1)) $((col < S_GridSize - 1 ? blank + 1 : -1)) \
                $((row > 0 ? blank - S_GridSize : -1)) $((row < S_GridSize - 1 ? blank + S_GridSize : -1)); do
                ((next >= 0 && next != previous)) && break
            done
            click_cell "$next"
            previous=$blank
            state
            [[ $S_BlankPos == "$next" ]] || fail "S: the slide to $next did not happen"
        done
    else
        # Fill every tray slot, take the last piece back to its cell, and swap two cells: every
        # slot has then been touched by play, as it is framed after a load.
        for ((slot = 0; slot < S_GridSize; slot++)); do carry cell "$slot" slot "$slot"; done
        carry slot $((S_GridSize - 1)) cell $((S_GridSize - 1))
        carry cell $((S_GridSize + 1)) cell $((2 * S_GridSize + 2))
        state
        read -ra tray <<<"$S_Tray"
        [[ ${tray[$((S_GridSize - 2))]} -ge 0 && ${tray[$((S_GridSize - 1))]} == -1 ]] ||
            fail "D: the tray is not as played: $S_Tray"
    fi
    [[ $S_PuzzleOn == -1 ]] || fail "$type: the moves solved the puzzle"
    before=$(kept "$STATE")
    shot "$E2E_TMP/before-$type.png"

    ask "click cb_save"
    [[ "$REPLY" == 'msgbox 64 "Saved" "Puzzle Saved"' ]] || fail "$type: save said '$REPLY'"
    [[ -s "$dir/zolta.pzl" ]] || fail "$type: no saved puzzle in the program folder"
    send "answer no"
    ask "click cb_exit"
    [[ "$REPLY" == 'msgbox 36 "Save on Exit" "Save Current Puzzle"' ]] || fail "$type: exit asked '$REPLY'"
    read -r -t 60 REPLY <&"${DRV[0]}"
    [[ "$REPLY" == "ended 0" ]] || fail "$type: exit said '$REPLY'"
    wait "$drv_pid"
    rc=$?
    [[ $rc == 0 ]] || fail "$type: the first run ended with $rc ($(<"$E2E_TMP/drive-$type.err"))"

    drive --dir "$dir" <<EOF
click cb_load
state
$settle
shot tlmain "$E2E_TMP/after-$type.png"
EOF
    expect_rc "$type: second run" 0
    grep -q '^msgbox' <<<"$OUT" && fail "$type: the load showed a message: $(grep '^msgbox' <<<"$OUT")"
    after=$(kept "$OUT")
    if [[ "$after" != "$before" ]]; then
        fail "$type: the loaded state differs from the saved one"
        diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | sed 's/^/    /' >&2
    fi
    same_picture "$type" "$E2E_TMP/before-$type.png" "$E2E_TMP/after-$type.png"
    [[ -n "${KEEP_SHOTS:-}" ]] && cp "$E2E_TMP"/{before,after}-"$type".png "$KEEP_SHOTS"/
done

e2e_done
