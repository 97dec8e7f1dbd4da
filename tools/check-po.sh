#!/usr/bin/env bash
# Fails when a language of po/LINGUAS lacks a translation of a text of the sources, has a fuzzy
# one, breaks a format or a mnemonic, when po/zolta.pot is not the sources' own, or when a
# language's help page is not the one its words draw.
# Needs Debian's gettext and python3; the help pages, python3-fonttools.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

bash tools/update-po.sh "$tmp"
failed=0
# The template in po/ must be the one the sources make (its date aside).
if ! diff -u <(grep -v '^"POT-Creation-Date' po/zolta.pot) \
        <(grep -v '^"POT-Creation-Date' "$tmp/zolta.pot") >"$tmp/pot.diff"; then
    echo "po/zolta.pot is out of date: run cmake --build --preset ci --target update-po" >&2
    head -40 "$tmp/pot.diff" >&2
    failed=1
fi
for lang in $(grep -v '^#' po/LINGUAS); do
    [[ -f "po/$lang.po" ]] || { echo "po/$lang.po is missing" >&2; failed=1; continue; }
    # Merged with the sources' own template, so a text added since the last update counts.
    msgmerge --quiet --no-fuzzy-matching -o "$tmp/$lang.po" "po/$lang.po" "$tmp/zolta.pot"
    if ! stats="$(msgfmt --check --check-accelerators='&' --statistics -o /dev/null \
            "$tmp/$lang.po" 2>&1)"; then
        echo "$lang: $stats" >&2
        failed=1
        continue
    fi
    echo "$lang: $stats"
    if [[ "$stats" == *untranslated* || "$stats" == *fuzzy* ]]; then
        echo "$lang: every text must be translated, none fuzzy" >&2
        failed=1
    fi
    # Obsolete entries would come back to life as someone's old translation.
    if grep -q '^#~' "po/$lang.po"; then
        echo "$lang: po/$lang.po keeps obsolete entries (#~): run the update-po target" >&2
        failed=1
    fi
done
# Each language's help page must be the one its words make now.
if python3 -c 'import fontTools' 2>/dev/null || /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    mkdir -p "$tmp/help"
    if bash tools/make-help-pages.sh "$tmp/help" >"$tmp/help.log" 2>&1; then
        for page in "$tmp"/help/*; do
            cmp -s "$page" "assets/$(basename "$page")" && continue
            echo "assets/$(basename "$page") is out of date: run tools/make-help-pages.sh" >&2
            failed=1
        done
    else
        cat "$tmp/help.log" >&2
        failed=1
    fi
else
    echo "help pages: not checked (apt-get install python3-fonttools)"
fi
[[ $failed -eq 0 ]] || { echo "translations: FAILED" >&2; exit 1; }
echo "translations: ok"
