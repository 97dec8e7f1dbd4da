#!/usr/bin/env bash
# Draws the help panel's page for every language of po/LINGUAS from its po/LANG.po, beside the
# English one: assets/help_panel.LANG.svg and .txt. With a folder as its argument it draws them
# there instead (the translations check compares them with the committed ones).
# Needs python3-fonttools, fonts-liberation2 and gettext.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
out="${1:-assets}"
python=python3
# Debian's fontTools belongs to Debian's Python.
python3 -c 'import fontTools' 2>/dev/null || python=/usr/bin/python3
for lang in $(grep -v '^#' po/LINGUAS); do
    "$python" tools/make-help-panel.py --lang "$lang" \
        --svg "$out/help_panel.$lang.svg" --txt "$out/help_panel.$lang.txt"
done
