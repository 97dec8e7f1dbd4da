#!/usr/bin/env bash
# The player's language through the driver: under LANGUAGE=de a refused file, the tooltips, the
# size dialog and the panels speak German; under the C locale, where gettext reads no LANGUAGE,
# and with no language set, the same script shows exactly the English texts. The command line
# too, before anything of Qt starts, in both kinds of the game, whose catalogues lie apart.
# shellcheck source=lib/e2e.sh
source "$(dirname "$0")/lib/e2e.sh"
: "${ZOLTA_FIXTURES:?ZOLTA_FIXTURES must name the fixture folder}"

refused="$E2E_TMP/notes.txt"
: >"$refused"
buttons=(cb_new cb_lib cb_load cb_save cb_type cb_grid cb_resize cb_scramble cb_full cb_help
    cb_helpdoc cb_min cb_exit)
script() {
    echo "file $refused"
    echo "click cb_new"
    for b in "${buttons[@]}"; do echo "tooltip $b"; done
    echo "file $ZOLTA_FIXTURES/play/tiles.bmp"
    echo "click cb_new"
    echo "click cb_resize"
    echo "caption rzfrm"
    echo "caption rzfrm.cb_cancel"
    echo "caption rzfrm.cb_ok"
    echo "click rzfrm.szopt(0)"
    echo "click rzfrm.cb_ok"
    for i in 0 2 4 6; do echo "caption lblprogress_l($i)"; done
    echo "caption lblprogress_r(0)"
    echo "click cb_lib"
    echo "caption libfrm"
    echo "caption libfrm.cb_cancel"
    echo "caption libfrm.cb_add"
    echo "close libfrm"
}

english='msgbox 0 "Open - ERROR" "File Extension Must Be jpg, gif, or bmp"
cb_new "Open Image"
cb_lib "Image Library"
cb_load "Open Saved Game"
cb_save "Save Current Game"
cb_type "Change Game Type"
cb_grid "Set Grid Color"
cb_resize "Set Number of Pieces"
cb_scramble "Scramble Pieces"
cb_full "Display Full Image"
cb_help "Find Tile Position"
cb_helpdoc "View Help"
cb_min "Minimize Game"
cb_exit "Exit Game"
rzfrm "Puzzle Size"
rzfrm.cb_cancel "&Cancel"
rzfrm.cb_ok "&Resize"
lblprogress_l(0) "Moves"
lblprogress_l(2) "Time"
lblprogress_l(4) "Pieces home"
lblprogress_l(6) "Fewest moves left"
lblprogress_r(0) "Best 2×2"
libfrm "Picture Library"
libfrm.cb_cancel "&Cancel"
libfrm.cb_add "&Add Image"'

german='msgbox 0 "Öffnen – FEHLER" "Die Dateiendung muss jpg, gif oder bmp sein"
cb_new "Bild öffnen"
cb_lib "Bildbibliothek"
cb_load "Gespeichertes Spiel öffnen"
cb_save "Laufendes Spiel speichern"
cb_type "Spielart wechseln"
cb_grid "Gitterfarbe wechseln"
cb_resize "Anzahl der Teile festlegen"
cb_scramble "Teile mischen"
cb_full "Ganzes Bild anzeigen"
cb_help "Platz eines Teils finden"
cb_helpdoc "Hilfe anzeigen"
cb_min "Spiel minimieren"
cb_exit "Spiel beenden"
rzfrm "Puzzlegröße"
rzfrm.cb_cancel "&Abbrechen"
rzfrm.cb_ok "&Größe ändern"
lblprogress_l(0) "Züge"
lblprogress_l(2) "Zeit"
lblprogress_l(4) "Teile am Platz"
lblprogress_l(6) "Min. Züge bis Ziel"
lblprogress_r(0) "Rekord 2×2"
libfrm "Bildbibliothek"
libfrm.cb_cancel "&Abbrechen"
libfrm.cb_add "Bild &hinzufügen"'

run() { # ENV...: the script in a fresh folder, under those variables
    rm -rf "$E2E_TMP/game"
    OUT=$(script | env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" \
        "$ZOLTA_DRIVER" --dir "$E2E_TMP/game" 2>"$E2E_TMP/stderr")
    RC=$?
}

run LANGUAGE=de LC_ALL=C.UTF-8
expect_rc "German" 0
expect_out "German" "$german"

run LANG=de_DE.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=de:en
expect_rc "German before English" 0
expect_out "German before English" "$german"

run LANGUAGE=de LC_ALL=C
expect_rc "the C locale" 0
expect_out "the C locale" "$english"

run LC_ALL=C.UTF-8
expect_rc "no language" 0
expect_out "no language" "$english"

run LANGUAGE=xx LC_ALL=C.UTF-8
expect_rc "a language without a translation" 0
expect_out "a language without a translation" "$english"

: "${ZOLTA_BINARY:?ZOLTA_BINARY must name the zolta program}"
: "${ZOLTA_SYSTEM_BINARY:?ZOLTA_SYSTEM_BINARY must name the system kind of zolta}"
# ENV... PROGRAM ARGS...: the first lines of its output and of its errors.
firsts() {
    local first_out
    first_out=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" 2>"$E2E_TMP/stderr" | head -1)
    echo "$first_out|$(head -1 "$E2E_TMP/stderr")"
}
for program in "$ZOLTA_BINARY" "$ZOLTA_SYSTEM_BINARY"; do
    got=$(firsts LANGUAGE=de LC_ALL=C.UTF-8 "$program" --help)
    [[ $got == "Aufruf: zolta [--] [BILD]|" ]] || fail "$program --help in German: $got"
    got=$(firsts LANGUAGE=de LC_ALL=C.UTF-8 "$program" --frob)
    # shellcheck disable=SC1111 # German quotation marks, as the translation has them
    [[ $got == "|zolta: unbekannte Option „--frob“" ]] || fail "$program --frob in German: $got"
    got=$(firsts LANGUAGE=de LC_ALL=C "$program" --help)
    [[ $got == "Usage: zolta [--] [PICTURE]|" ]] || fail "$program --help under C: $got"
    got=$(firsts LANGUAGE=de LC_ALL=C "$program" --frob)
    [[ $got == "|zolta: unknown option '--frob'" ]] || fail "$program --frob under C: $got"
done

e2e_done
