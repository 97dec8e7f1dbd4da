#!/usr/bin/env python3
"""Writes assets/help_panel.svg, the game's instructions page (590 x 596 pixels), and
assets/help_panel.txt, the same words in reading order (what a screen reader says for the page).

The page sets each command's own button icon beside its text: the icons of assets/ are inlined
as groups, their ids prefixed so that gradients of different icons never collide. The result is
plain SVG Tiny 1.2 (shapes, gradients, text), which is what Qt SVG draws.

Every word on the page comes from one table, TEXT below; the keys are its "keys" list, which
new shortcuts extend. Text is measured with the advance widths of the font files themselves
(Liberation Sans, read with fontTools), letter by letter, so a page in any language is laid out
from real widths. When the words do not fit, the lines are drawn closer and then one size
smaller, never below 8 pt; a page that still does not fit is refused, never cut.

    tools/make-help-panel.py                           the English page, into assets/
    tools/make-help-panel.py --text de.json --svg OUT.svg --txt OUT.txt
                                                       a page from another table (JSON: the
                                                       keys of TEXT, each replacing the English)
    tools/make-help-panel.py --lang de                 the page of a shipped language, its
                                                       words from po/de.po (context "help
                                                       panel"), into assets/help_panel.de.svg
    tools/make-help-panel.py --pot OUT.pot             the page's words for the catalogue

Needs python3-fonttools and fonts-liberation2. Run from anywhere; the page is regenerated,
never edited by hand.
"""

import argparse
import json
import os
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

W, H = 590, 596
FONT = "Liberation Sans"
FONT_FILES = {
    False: "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    True: "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
}
INK = "#1b1e24"
SOFT = "#59606c"
RULE = "#d3d8df"
MIN_SIZE = 8 * 96 / 72  # 8 pt in pixels at 1 x

# Every word of the page. A section's pictures are in SECTION_PICTURES, by the same name.
TEXT = {
    "title": "Zolta",
    "subtitle": "How to play",
    "sections": [
        ("start", "Start a puzzle.",
         "Open a JPEG, BMP or GIF picture with Open Image, or double-click a picture in the "
         "Image Library. The picture is shown whole until you scramble it."),
        ("types", "Two ways to play.",
         "Drag and drop: drag pieces between the board and the tray slots below it, which hold "
         "pieces for a while. Sliding: click a piece beside the empty cell to slide it up, "
         "down, left or right. The game type button shows the type it switches to."),
        ("grid", "Grid and size.",
         "Set Grid Color draws the lines between the pieces in black or white. "
         "Set Number of Pieces chooses from 2 \u00d7 2 up to 11 \u00d7 11 pieces."),
        ("scramble", "Scramble",
         "cuts the picture into pieces and mixes them up: play begins."),
        ("library", "The picture library",
         "is the game\u2019s picture library folder. Double-click a picture to play it, "
         "use the scroll bar to page, Add Image to copy a picture in, and drag a picture "
         "onto the basket to delete it."),
        ("view", "Display Full Image",
         "shows the whole picture until you click it. Find Tile Position turns the pointer "
         "into a question mark: click a piece to see where it belongs."),
        ("save", "Save Current Game",
         "keeps a game in progress; Open Saved Game brings it back."),
        ("minimize", "Minimize Game",
         "hides the game until you bring it back from the taskbar; Exit Game ends it, "
         "offering to save a game in progress."),
    ],
    "keys_lead": "Keys",
    "keys_intro": "work while the game is idle; the margins beside the board show your "
                  "progress.",
    # (keys, what they do), in reading order; the page splits the list into its columns.
    "keys": [
        ("Arrows", "slide a piece, or move the cursor"),
        ("Space, Enter", "pick up the piece at the cursor, drop it"),
        ("Escape", "put it back; close full image or help"),
        ("Tab", "go between board and buttons"),
        ("Ctrl+Z", "undo the last move"),
        ("Ctrl+Y", "redo (also Ctrl+Shift+Z)"),
        ("H", "next move, setting no record; Escape gives its search up"),
        ("V, F, F1", "full image, find a piece, help"),
        ("Ctrl+O, Ctrl+L", "Open Image, Image Library"),
        ("Ctrl+S, Ctrl+R", "save, open the saved game"),
        ("Ctrl+N", "scramble"),
        ("Ctrl+Shift+N", "full shuffle: any board at random"),
        ("Ctrl+T, Ctrl+G", "game type, grid color"),
        ("Ctrl+D, Ctrl+I", "number of pieces, statistics"),
        ("Ctrl+M, Ctrl+Q", "minimize, exit"),
        ("Ctrl+=", "zoom in (also Ctrl+Plus)"),
        ("Ctrl+Minus", "zoom out"),
        ("Ctrl+0", "the screen\u2019s own size"),
    ],
    "footer_lead": "View Help",
    "footer": "brings this page back. Rest the pointer on a button to see its name.",
}

B, P = "button", "plain"
SECTION_PICTURES = {
    "start": [(B, "icon_new.svg"), (B, "icon_lib.svg")],
    "types": [(B, "type_drag.svg"), (B, "icon_window.svg")],
    "grid": [(B, "grid_black_lines.svg"), (B, "grid_white_lines.svg"), (B, "icon_resize.svg")],
    "scramble": [(B, "icon_scramble.svg")],
    "library": [(B, "icon_lib.svg"), (P, "add_image.svg"), (P, "basket.svg")],
    "view": [(B, "icon_full.svg"), (B, "icon_help.svg"), (P, "cursor_help.svg")],
    "save": [(B, "icon_save.svg"), (B, "icon_load.svg")],
    "minimize": [(B, "icon_min.svg"), (B, "icon_exit.svg")],
}


class Metrics:
    """Advance widths straight from the font files, in pixels at a given size."""

    def __init__(self):
        try:
            from fontTools.ttLib import TTFont
        except ImportError:
            # Debian's fontTools belongs to Debian's Python, which may not be the first on PATH.
            if Path("/usr/bin/python3").exists() and sys.executable != "/usr/bin/python3":
                os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
            sys.exit("make-help-panel: needs fontTools (apt-get install python3-fonttools)")
        self.fonts = {}
        for bold, path in FONT_FILES.items():
            if not Path(path).is_file():
                sys.exit(f"make-help-panel: no font {path} (apt-get install fonts-liberation2)")
            f = TTFont(path, lazy=True)
            self.fonts[bold] = (f.getBestCmap(), f["hmtx"].metrics, f["head"].unitsPerEm)

    def width(self, s, size, bold=False):
        cmap, hmtx, em = self.fonts[bold]
        units = 0
        for c in s:
            glyph = cmap.get(ord(c))
            if glyph is None:
                # Qt would draw it from another font, with widths this page cannot know.
                sys.exit(f"make-help-panel: {FONT} has no letter U+{ord(c):04X} ({c!r})")
            units += hmtx[glyph][0]
        # Qt SVG draws these advances unhinted and unkerned, at 1 x and 2 x alike (measured);
        # the half per cent is for rounding.
        return units * size / em * 1.005


M = None


def wrap(runs, size, width):
    """Breaks (text, bold) runs into lines of (text, bold) runs no wider than width."""
    words = []
    for text, bold in runs:
        for i, w in enumerate(text.split(" ")):
            if w or i:
                words.append((w, bold, i > 0 or (words and text.startswith(" "))))
    lines, line, x = [], [], 0.0
    for w, bold, space_before in words:
        gap = M.width(" ", size) if line and space_before else 0.0
        ww = M.width(w, size, bold)
        if ww > width:
            sys.exit(f"make-help-panel: the word {w!r} is wider than its column")
        if line and x + gap + ww > width:
            lines.append(line)
            line, x, gap = [], 0.0, 0.0
        line.append((("" if not gap else " ") + w, bold))
        x += gap + ww
    if line:
        lines.append(line)
    out = []
    for ln in lines:
        merged = []
        for t, b in ln:
            if merged and merged[-1][1] == b:
                merged[-1] = (merged[-1][0] + t, b)
            else:
                merged.append((t, b))
        out.append(merged)
    return out


class Page:
    def __init__(self):
        self.count = 0
        self.defs = []

    def icon(self, name, x, y, size):
        """The asset's drawing, scaled to size x size at (x, y), as a group."""
        self.count += 1
        src = (ASSETS / name).read_text(encoding="utf-8")
        m = re.search(r"<svg\b([^>]*)>(.*)</svg>", src, re.S)
        if not m:
            sys.exit(f"{name}: no <svg> element")
        attrs, body = m.group(1), m.group(2)
        vb = re.search(r'viewBox="([\d.\s-]+)"', attrs)
        vw = (float(vb.group(1).split()[2]) if vb
              else float(re.search(r'width="([\d.]+)"', attrs).group(1)))
        prefix = f"i{self.count}_"
        body = re.sub(r"<!--.*?-->", "", body, flags=re.S)
        body = re.sub(r'\bid="([^"]+)"', lambda k: f'id="{prefix}{k.group(1)}"', body)
        body = re.sub(r"url\(#([^)]+)\)", lambda k: f"url(#{prefix}{k.group(1)})", body)
        body = re.sub(r'href="#([^"]+)"', lambda k: f'href="#{prefix}{k.group(1)}"', body)
        s = size / vw
        return f'<g transform="translate({x:g} {y:g}) scale({s:g})">{body.strip()}</g>'

    def button(self, name, x, y, icon_size=18):
        """A command button as the command bar shows it: the icon on a dark raised face."""
        self.count += 1
        gid = f"face{self.count}"
        inset = (24 - icon_size) / 2
        self.defs.append(
            f'<linearGradient id="{gid}" x1="0" y1="{y:g}" x2="0" y2="{y + 24:g}" '
            f'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#4a5160"/>'
            f'<stop offset="1" stop-color="#2c313b"/></linearGradient>'
        )
        return (
            f'<rect x="{x + 0.5:g}" y="{y + 0.5:g}" width="23" height="23" rx="3" '
            f'fill="url(#{gid})" stroke="#16181d"/>'
            f'<path d="M{x + 3:g} {y + 1.5:g} H{x + 21:g}" stroke="#707a8c" stroke-width="1"/>'
            + self.icon(name, x + inset, y + inset, icon_size)
        )


def text_el(x, y, size, runs, fill=INK, anchor=None):
    spans = "".join(
        f'<tspan font-weight="{"bold" if b else "normal"}">{escape(t)}</tspan>' for t, b in runs
    )
    a = f' text-anchor="{anchor}"' if anchor else ""
    return (f'<text x="{x:g}" y="{y:g}"{a} font-family="{FONT}" font-size="{size:g}" '
            f'fill="{fill}" xml:space="preserve">{spans}</text>')


# Layout settings, loosest first: (body size, body leading, section gap, keys size, keys leading,
# gap between key rows).
STYLES = [(12, 14.5, 7, 11, 13, 3)]
for cut in (0.5, 1.0, 1.5):
    STYLES.append((12, 14.5 - cut, 7 - 2 * cut, 11, 13 - cut / 2, 3 - 2 * cut))
STYLES += [(11, 13.5, 5, MIN_SIZE, 12.5, 1), (11, 12.5, 4, MIN_SIZE, 11.5, 0)]

LEFT, TEXT_X = 24, 118
KEY_GAP = 10    # between a key and what it does
COL_GAP = 18    # between the key table's two columns


def key_columns(rows, size, leading, row_gap, width):
    """Splits the rows, in order, into two columns of the least height, each key in bold and
    what it does beside it, wrapped. Returns (columns of (rows, key width)), height, col width)."""
    col_w = (width - COL_GAP) / 2

    def lay(col):
        key_w = max(M.width(k, size, True) for k, _ in col) + KEY_GAP
        if key_w > col_w / 2:
            return None
        out = [(k, wrap([(what, False)], size, col_w - key_w)) for k, what in col]
        return out, key_w, sum(len(lines) * leading for _, lines in out) + row_gap * (len(out) - 1)

    best = None
    for split in range(1, len(rows)):
        a, b = lay(rows[:split]), lay(rows[split:])
        if a and b and (best is None or max(a[2], b[2]) < best[0]):
            best = (max(a[2], b[2]), [a[:2], b[:2]])
    if best is None:
        sys.exit("make-help-panel: a key is too wide for its column")
    return best[1], best[0], col_w


def layout(t, style):
    """The page's elements and its last used pixel, in one style."""
    size, leading, gap, ksize, kleading, krow_gap = style
    page = Page()
    parts = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#ffffff"/>']
    # The title at the right leaves the top left free for the closing hint the game prints there.
    title_w = M.width(t["title"], 34, True)
    parts.append(page.icon("icon_window.svg", W - 24 - title_w - 40, 14, 30))
    parts.append(text_el(W - 24, 42, 34, [(t["title"], True)], anchor="end"))
    parts.append(text_el(W - 24, 60, 13, [(t["subtitle"], False)], SOFT, "end"))
    parts.append(f'<path d="M24 70.5 H{W - 24}" stroke="{RULE}" stroke-width="1"/>')

    width = W - 24 - TEXT_X
    y = 80
    names = {name for name, _, _ in t["sections"]}
    if names != set(SECTION_PICTURES):
        sys.exit(f"make-help-panel: the sections must be {sorted(SECTION_PICTURES)}")
    for name, lead, body in t["sections"]:
        lines = wrap([(lead, True), (" " + body, False)], size, width)
        block = max(24, len(lines) * leading)
        x = LEFT
        top = y + 2 if len(lines) > 1 else y - 4
        for kind, pic in SECTION_PICTURES[name]:
            if kind == B:
                parts.append(page.button(pic, x, top, 16 if pic.startswith("grid_") else 18))
            else:
                parts.append(page.icon(pic, x, top, 24))
            x += 29
        for i, ln in enumerate(lines):
            parts.append(text_el(TEXT_X, y + 12 + i * leading, size, ln))
        y += block + gap
    parts.append(f'<path d="M24 {y - gap / 2 + 0.5:g} H{W - 24}" stroke="{RULE}" '
                 f'stroke-width="1"/>')
    y += 3
    intro = wrap([(t["keys_lead"], True), (" " + t["keys_intro"], False)], size, W - 2 * LEFT)
    for i, ln in enumerate(intro):
        runs = [(s, b) for s, b in ln]
        parts.append(text_el(LEFT, y + 12 + i * leading, size, runs, SOFT))
        # The lead stays in ink; the rest of the sentence is quieter.
        parts[-1] = parts[-1].replace(
            f'fill="{SOFT}" xml:space="preserve"><tspan font-weight="bold">',
            f'fill="{SOFT}" xml:space="preserve"><tspan font-weight="bold" fill="{INK}">', 1)
    y += len(intro) * leading + 2
    columns, height, col_w = key_columns(t["keys"], ksize, kleading, krow_gap, W - 2 * LEFT)
    for c, (col, key_w) in enumerate(columns):
        cx = LEFT + c * (col_w + COL_GAP)
        ty = y + 12
        for k, lines in col:
            parts.append(text_el(cx, ty, ksize, [(k, True)]))
            for ln in lines:
                parts.append(text_el(cx + key_w, ty, ksize, ln))
                ty += kleading
            ty += krow_gap
    y += height + 4
    parts.append(f'<path d="M24 {y + 0.5:g} H{W - 24}" stroke="{RULE}" stroke-width="1"/>')
    y += 4
    parts.append(page.button("icon_helpdoc.svg", LEFT, y))
    footer = wrap([(t["footer_lead"], True), (" " + t["footer"], False)], size, width)
    for i, ln in enumerate(footer):
        parts.append(text_el(TEXT_X, y + 16 + i * leading, size, ln, SOFT))
    end = y + max(24, 16 + (len(footer) - 1) * leading + 4)
    return page, parts, end


def reading_order(t):
    """The page's words as a reader takes them: top to bottom, the key table row by row."""
    out = [f'{t["title"]}: {t["subtitle"]}.', ""]
    out += [f"{lead} {body}" for _, lead, body in t["sections"]]
    out += ["", f'{t["keys_lead"]} {t["keys_intro"]}']
    out += [f"{k}: {what}." for k, what in t["keys"]]
    out += ["", f'{t["footer_lead"]} {t["footer"]}']
    return "\n".join(out) + "\n"


CONTEXT = "help panel"


def words(t):
    """Every translatable text of a table, with a note for the translator: (text, note)."""
    out = [(t["subtitle"], "the page's subtitle")]
    for _, lead, body in t["sections"]:
        out += [(lead, "a paragraph's bold start; a button's name as its tooltip says it"),
                (body, "the rest of the paragraph, after its bold start")]
    out += [(t["keys_lead"], "bold, before the sentence that follows"),
            (t["keys_intro"], "after the bold word \"Keys\"")]
    for k, what in t["keys"]:
        out += [(k, "a key as the player's keyboard names it"), (what, f"what {k} does")]
    out += [(t["footer_lead"], "the help button's tooltip, bold"),
            (t["footer"], "after the bold button name")]
    return out


def translated(t, tr):
    """The table with every text through tr."""
    out = dict(t)
    out["subtitle"] = tr(t["subtitle"])
    out["sections"] = [(n, tr(lead), tr(body)) for n, lead, body in t["sections"]]
    for k in ("keys_lead", "keys_intro", "footer_lead", "footer"):
        out[k] = tr(t[k])
    out["keys"] = [(tr(k), tr(what)) for k, what in t["keys"]]
    return out


def po_quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def write_pot(path):
    seen, entries = set(), []
    for text, note in words(TEXT):
        if text in seen:
            continue
        seen.add(text)
        entries.append(f"#. {note}\n#: tools/make-help-panel.py\nmsgctxt {po_quote(CONTEXT)}\n"
                       f"msgid {po_quote(text)}\nmsgstr \"\"\n")
    head = ('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
            '"Content-Transfer-Encoding: 8bit\\n"\n')
    path.write_text(head + "\n" + "\n".join(entries), encoding="utf-8")


def catalogue(lang):
    """The language's texts of the help panel from po/LANG.po, compiled as the build does."""
    import gettext
    import subprocess
    import tempfile
    po = ROOT / "po" / f"{lang}.po"
    if not po.is_file():
        sys.exit(f"make-help-panel: no {po}")
    with tempfile.TemporaryDirectory() as tmp:
        mo = Path(tmp) / "zolta.mo"
        subprocess.run(["msgfmt", "--check", "-o", str(mo), str(po)], check=True)
        with mo.open("rb") as f:
            cat = gettext.GNUTranslations(f)

    def tr(text):
        if f"{CONTEXT}\x04{text}" not in cat._catalog:
            sys.exit(f"make-help-panel: {lang}: \"{text}\" is not translated")
        return cat.pgettext(CONTEXT, text)
    return tr


def main():
    global M
    ap = argparse.ArgumentParser(description="Writes the help panel and its text.")
    ap.add_argument("--text", type=Path, help="a JSON table replacing the English words")
    ap.add_argument("--lang", help="a language of po/LINGUAS: its words from po/LANG.po")
    ap.add_argument("--pot", type=Path, help="writes the page's words for the catalogue, only")
    ap.add_argument("--svg", type=Path)
    ap.add_argument("--txt", type=Path)
    args = ap.parse_args()
    if args.pot:
        write_pot(args.pot)
        return
    suffix = f".{args.lang}" if args.lang else ""
    args.svg = args.svg or ASSETS / f"help_panel{suffix}.svg"
    args.txt = args.txt or ASSETS / f"help_panel{suffix}.txt"

    t = dict(TEXT)
    if args.lang:
        t = translated(t, catalogue(args.lang))
    if args.text:
        given = json.loads(args.text.read_text(encoding="utf-8"))
        unknown = set(given) - set(TEXT)
        if unknown:
            sys.exit(f"make-help-panel: {args.text}: unknown entries {sorted(unknown)}")
        t.update(given)
        t["sections"] = [tuple(s) for s in t["sections"]]
        t["keys"] = [tuple(k) for k in t["keys"]]

    M = Metrics()
    for style in STYLES:
        page, parts, end = layout(t, style)
        if end <= H - 8:
            break
    else:
        sys.exit(f"make-help-panel: the page does not fit even in its tightest style "
                 f"({end:.0f} > {H - 8} pixels); shorten the words")

    svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
        f"<!-- Generated by tools/make-help-panel.py; edit that script, not this file. -->\n"
        + "<defs>" + "".join(page.defs) + "</defs>\n"
        + "\n".join(parts)
        + "\n</svg>\n"
    )
    args.svg.write_text(svg, encoding="utf-8")
    args.txt.write_text(reading_order(t), encoding="utf-8")
    print(f"wrote {args.svg.name} and {args.txt.name}: {end:.0f} of {H} pixels used, "
          f"text {style[0]:g} px on {style[1]:g}, keys {style[3]:g} px on {style[4]:g}")


if __name__ == "__main__":
    main()
