#!/usr/bin/env bash
# Makes the catalogue's template po/zolta.pot again from the sources, the data templates and the
# help panel's words, and merges it into every language of po/LINGUAS. With a folder as its argument it writes only the
# template, there (the translations check uses this).
# Needs Debian's gettext and python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
out="${1:-po}"
mkdir -p "$out"
pot="$out/zolta.pot"

mapfile -t sources < <(find src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
common=(--from-code=UTF-8 --add-location=file --package-name=zolta
        --msgid-bugs-address=zolta@pebblewick.org --copyright-holder="Pebblewick Games")
# tr, trn, trc: the toolkit's lookups; N_ and NN_ mark a text looked up later; damaged() takes
# the English detail of a damaged picture.
xgettext "${common[@]}" --add-comments=TRANSLATORS: -k -ktr -ktrn:1,2 -ktrc:1c,2 -kN_ -kNN_:1,2 \
    -kdamaged -o "$pot" "${sources[@]}" data/org.pebblewick.Zolta.metainfo.xml.in
xgettext "${common[@]}" -L Desktop -j -o "$pot" data/org.pebblewick.Zolta.desktop.in
# The help panel's page, a picture the tool draws for every language.
python3 tools/make-help-panel.py --pot "$out/help_panel.pot"
msgcat --use-first -o "$pot" "$pot" "$out/help_panel.pot"
rm -f "$out/help_panel.pot"
[[ "$out" == po ]] || exit 0

for lang in $(grep -v '^#' po/LINGUAS); do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$lang.po" "$pot"
    msgattrib --no-obsolete -o "po/$lang.po" "po/$lang.po"
done
