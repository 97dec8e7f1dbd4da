#!/usr/bin/env python3
"""Writes assets/help_panel.svg, the game's instructions page (590 x 596 pixels).

The page sets each command's own button icon beside its text: the icons of assets/ are inlined
as groups, their ids prefixed so that gradients of different icons never collide. The result is
plain SVG Tiny 1.2 (shapes, gradients, text), which is what Qt SVG draws.

Text is wrapped here with Liberation Sans (Arial) advance widths, so the page is regenerated,
never edited by hand:  tools/make-help-panel.py  (from the repository root).
"""

import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
OUT = ASSETS / "help_panel.svg"

W, H = 590, 596
FONT = "Liberation Sans"
INK = "#1b1e24"
SOFT = "#59606c"
RULE = "#d3d8df"

# Advance widths in 1/1000 em (Arial and the metric-compatible Liberation Sans).
_REGULAR = {
    " ": 278, "!": 278, '"': 355, "'": 191, "(": 333, ")": 333, ",": 278, "-": 333, ".": 278,
    "/": 278, ":": 278, ";": 278, "?": 556, "&": 667, "\u00d7": 584, "\u2019": 222,
    "\u2013": 556, "\u2014": 1000,
    "a": 556, "b": 556, "c": 500, "d": 556, "e": 556, "f": 278, "g": 556, "h": 556, "i": 222,
    "j": 222, "k": 500, "l": 222, "m": 833, "n": 556, "o": 556, "p": 556, "q": 556, "r": 333,
    "s": 500, "t": 278, "u": 556, "v": 500, "w": 722, "x": 500, "y": 500, "z": 500,
    "A": 667, "B": 667, "C": 722, "D": 722, "E": 667, "F": 611, "G": 778, "H": 722, "I": 278,
    "J": 500, "K": 667, "L": 556, "M": 833, "N": 722, "O": 778, "P": 667, "Q": 778, "R": 722,
    "S": 667, "T": 611, "U": 722, "V": 667, "W": 944, "X": 667, "Y": 667, "Z": 611,
}
_BOLD = dict(_REGULAR)
_BOLD.update({
    "!": 333, '"': 474, "'": 238, ":": 333, ";": 333, "?": 611, "&": 722, "\u2019": 278,
    "a": 556, "b": 611, "c": 556, "d": 611, "e": 556, "f": 333, "g": 611, "h": 611, "i": 278,
    "j": 278, "k": 556, "l": 278, "m": 889, "n": 611, "o": 611, "p": 611, "q": 611, "r": 389,
    "s": 556, "t": 333, "u": 611, "v": 556, "w": 778, "x": 556, "y": 556, "z": 500,
    "A": 722, "B": 722, "C": 722, "D": 722, "E": 667, "F": 611, "G": 778, "H": 722, "I": 278,
    "J": 556, "K": 722, "L": 611, "M": 833, "N": 722, "O": 778, "P": 667, "Q": 778, "R": 722,
    "S": 667, "T": 611, "U": 722, "V": 667, "W": 944, "X": 667, "Y": 667, "Z": 611,
})
for d in "0123456789":
    _REGULAR[d] = _BOLD[d] = 556


def text_width(s, size, bold=False):
    table = _BOLD if bold else _REGULAR
    return sum(table.get(c, 556) for c in s) * size / 1000.0


def wrap(runs, size, width):
    """Breaks (text, bold) runs into lines of (text, bold) runs no wider than width."""
    words = []
    for text, bold in runs:
        for i, w in enumerate(text.split(" ")):
            if w or i:
                words.append((w, bold, i > 0 or (words and text.startswith(" "))))
    lines, line, x = [], [], 0.0
    for w, bold, space_before in words:
        gap = text_width(" ", size) if line and space_before else 0.0
        ww = text_width(w, size, bold)
        if line and x + gap + ww > width:
            lines.append(line)
            line, x, gap = [], 0.0, 0.0
        line.append((("" if not gap else " ") + w, bold))
        x += gap + ww
    if line:
        lines.append(line)
    # Join neighbouring runs of the same weight.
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


_count = 0
DEFS = []


def icon(name, x, y, size):
    """The asset's drawing, scaled to size x size at (x, y), as a group."""
    global _count
    _count += 1
    src = (ASSETS / name).read_text(encoding="utf-8")
    m = re.search(r"<svg\b([^>]*)>(.*)</svg>", src, re.S)
    if not m:
        sys.exit(f"{name}: no <svg> element")
    attrs, body = m.group(1), m.group(2)
    vb = re.search(r'viewBox="([\d.\s-]+)"', attrs)
    vw = float(vb.group(1).split()[2]) if vb else float(re.search(r'width="([\d.]+)"', attrs).group(1))
    prefix = f"i{_count}_"
    body = re.sub(r"<!--.*?-->", "", body, flags=re.S)
    body = re.sub(r'\bid="([^"]+)"', lambda k: f'id="{prefix}{k.group(1)}"', body)
    body = re.sub(r"url\(#([^)]+)\)", lambda k: f"url(#{prefix}{k.group(1)})", body)
    body = re.sub(r'href="#([^"]+)"', lambda k: f'href="#{prefix}{k.group(1)}"', body)
    s = size / vw
    return f'<g transform="translate({x:g} {y:g}) scale({s:g})">{body.strip()}</g>'


def button(name, x, y, icon_size=18):
    """A command button as the command bar shows it: the icon on a dark raised face."""
    global _count
    _count += 1
    gid = f"face{_count}"
    inset = (24 - icon_size) / 2
    DEFS.append(
        f'<linearGradient id="{gid}" x1="0" y1="{y}" x2="0" y2="{y + 24}" '
        f'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#4a5160"/>'
        f'<stop offset="1" stop-color="#2c313b"/></linearGradient>'
    )
    return (
        f'<rect x="{x + 0.5}" y="{y + 0.5}" width="23" height="23" rx="3" fill="url(#{gid})" '
        f'stroke="#16181d"/>'
        f'<path d="M{x + 3} {y + 1.5} H{x + 21}" stroke="#707a8c" stroke-width="1"/>'
        + icon(name, x + inset, y + inset, icon_size)
    )


def plain(name, x, y, size=24):
    """A dialog picture or cursor, drawn as it appears on the light dialogs."""
    return icon(name, x, y, size)


def text_lines(lines, x, y, size, leading, fill=INK):
    out = []
    for i, ln in enumerate(lines):
        spans = "".join(
            f'<tspan font-weight="{"bold" if b else "normal"}">{escape(t)}</tspan>' for t, b in ln
        )
        out.append(
            f'<text x="{x}" y="{y + i * leading:g}" font-family="{FONT}" font-size="{size}" '
            f'fill="{fill}" xml:space="preserve">{spans}</text>'
        )
    return "".join(out)


# Each section: the pictures at its left, then a bold lead and its text.
B, P = "button", "plain"
SECTIONS = [
    ([(B, "icon_new.svg"), (B, "icon_lib.svg")],
     "Start a puzzle.",
     "Open a JPEG, BMP or GIF picture with Open Image, or double-click a picture in the "
     "Image Library. The picture is shown whole until you scramble it."),
    ([(B, "icon_scramble.svg")],
     "Scramble",
     "cuts the picture into pieces and mixes them up: play begins."),
    ([(B, "type_drag.svg"), (B, "icon_window.svg")],
     "Two ways to play.",
     "Drag and drop: drag pieces between the board and the tray slots below it, which hold "
     "pieces for a while. Sliding: one cell is empty; click a piece next to it to slide it "
     "up, down, left or right. The game type button shows the type it switches to."),
    ([(B, "grid_black_lines.svg"), (B, "grid_white_lines.svg"), (B, "icon_resize.svg")],
     "Grid and size.",
     "Set Grid Color draws the lines between the pieces in black or white. "
     "Set Number of Pieces chooses from 2 \u00d7 2 up to 11 \u00d7 11 pieces."),
    ([(B, "icon_lib.svg"), (P, "add_image.svg"), (P, "basket.svg")],
     "The picture library",
     "is the game\u2019s picture library folder. Double-click a picture to play it, "
     "use the scroll bar to page, Add Image to copy a picture in, and drag a picture "
     "onto the basket to delete it."),
    ([(B, "icon_full.svg")],
     "Display Full Image",
     "shows the whole picture; click it to go back to the game."),
    ([(B, "icon_help.svg"), (P, "cursor_help.svg")],
     "Find Tile Position:",
     "the pointer turns into a question mark; then click a piece to see where it belongs."),
    ([(B, "icon_save.svg"), (B, "icon_load.svg")],
     "Save Current Game",
     "keeps the game in progress; Open Saved Game brings it back later."),
    ([(B, "icon_min.svg"), (B, "icon_exit.svg")],
     "Minimize Game",
     "hides the game until you bring it back from the taskbar. Exit Game ends it and "
     "offers to save a game in progress."),
]


# The keyboard, in two columns of (keys, what they do); the mouse plays the whole game.
KEYS = [
    [("Arrows", "slide the piece beside the gap"),
     ("Ctrl+Z", "undo the last move"),
     ("Ctrl+Y", "redo (also Ctrl+Shift+Z)"),
     ("H", "next move; Escape gives its search up"),
     ("V, F, F1", "full image, find a piece, help"),
     ("Escape", "close the full image or help")],
    [("Ctrl+O, L", "Open Image, Image Library"),
     ("Ctrl+S, R", "save, open the saved game"),
     ("Ctrl+N, T", "scramble, change game type"),
     ("Ctrl+G, D", "grid color, number of pieces"),
     ("Ctrl+M, Q", "minimize, exit"),
     ("Ctrl+=", "zoom in (also Ctrl+Plus)"),
     ("Ctrl+Minus", "zoom out; Ctrl+0 the screen\u2019s size")],
]


def keys_block(x, y, width, size, leading):
    """The keys table: each key in bold, what it does after it."""
    parts = []
    col_w = width / len(KEYS)
    rows = 0
    for c, column in enumerate(KEYS):
        cx = x + c * col_w
        key_w = max(text_width(k, size, True) for k, _ in column) + 8
        for r, (k, what) in enumerate(column):
            if text_width(what, size) > col_w - key_w - 6:
                sys.exit(f"key text too wide: {what}")
            ty = y + r * leading
            parts.append(
                f'<text x="{cx:g}" y="{ty:g}" font-family="{FONT}" font-size="{size}" '
                f'font-weight="bold" fill="{INK}" xml:space="preserve">{escape(k)}</text>'
                f'<text x="{cx + key_w:g}" y="{ty:g}" font-family="{FONT}" font-size="{size}" '
                f'fill="{INK}" xml:space="preserve">{escape(what)}</text>'
            )
        rows = max(rows, len(column))
    return parts, rows * leading


def main():
    parts = []
    # Header: the title on the right half leaves the left of the second text line free for
    # the closing hint the game prints there.
    parts.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="#ffffff"/>')
    title_w = text_width("Zolta", 34, True)
    parts.append(plain("icon_window.svg", W - 24 - title_w - 40, 14, 30))
    parts.append(
        f'<text x="{W - 24}" y="42" text-anchor="end" font-family="{FONT}" font-size="34" '
        f'font-weight="bold" fill="{INK}">Zolta</text>'
    )
    parts.append(
        f'<text x="{W - 24}" y="60" text-anchor="end" font-family="{FONT}" font-size="13" '
        f'fill="{SOFT}">How to play</text>'
    )
    parts.append(f'<path d="M24 70.5 H{W - 24}" stroke="{RULE}" stroke-width="1"/>')

    size, leading = 12, 14.5
    left, text_x = 24, 118
    width = W - 24 - text_x
    y = 80
    for pictures, lead, body in SECTIONS:
        lines = wrap([(lead, True), (" " + body, False)], size, width)
        block = max(24, len(lines) * leading)
        x = left
        top = y + 2 if len(lines) > 1 else y - 4
        for kind, name in pictures:
            if kind == B:
                small = name.startswith("grid_")
                parts.append(button(name, x, top, 16 if small else 18))
            else:
                parts.append(plain(name, x, top))
            x += 29
        parts.append(text_lines(lines, text_x, y + 12, size, leading))
        y += block + 7
    parts.append(f'<path d="M24 {y - 3.5} H{W - 24}" stroke="{RULE}" stroke-width="1"/>')
    parts.append(
        f'<text x="{left}" y="{y + 12}" font-family="{FONT}" font-size="{size}" '
        f'font-weight="bold" fill="{INK}">Keys</text>'
        f'<text x="{left + 34}" y="{y + 12}" font-family="{FONT}" font-size="{size}" '
        f'fill="{SOFT}">work while the game is idle; the margins beside the board show your '
        f'progress.</text>'
    )
    table, height = keys_block(left, y + 27, W - 2 * left, 11, 13.5)
    parts.extend(table)
    y += 27 + height + 1
    parts.append(f'<path d="M24 {y - 3.5} H{W - 24}" stroke="{RULE}" stroke-width="1"/>')
    parts.append(button("icon_helpdoc.svg", left, y + 4))
    footer = wrap([("View Help", True),
                   (" brings this page back. Rest the pointer on a button to see its name.",
                    False)], size, width)
    if len(footer) != 1:
        sys.exit("the footer must fit on one line")
    parts.append(text_lines(footer, text_x, y + 20, size, leading, SOFT))
    end = y + 28
    if end > H - 8:
        sys.exit(f"page too long: {end} > {H - 8}")

    svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
        f"<!-- Generated by tools/make-help-panel.py; edit that script, not this file. -->\n"
        + "<defs>" + "".join(DEFS) + "</defs>\n"
        + "\n".join(parts)
        + "\n</svg>\n"
    )
    OUT.write_text(svg, encoding="utf-8")
    print(f"wrote {OUT.relative_to(ROOT)} ({end} of {H} pixels used)")


if __name__ == "__main__":
    main()
