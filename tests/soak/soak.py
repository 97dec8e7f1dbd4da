#!/usr/bin/env python3
"""Random play against the real game through zolta-drive.

Plays ACTIONS random player actions (every command button but exit, the size dialog, the
library browser, message boxes and open-file dialogs answered at random with good pictures,
broken ones and Cancel, presses, moves and releases on the board, the tray and elsewhere,
minimise and restore) and checks after every one of them that the game is alive and
consistent: each piece exactly once, RightCount equal to a recount, the board and the tray
showing the pieces the state says they hold, a load giving back what was saved.

    soak.py [--driver PATH] [--actions N] [--seed N] [--seconds S] [--keep DIR]

Environment: ZOLTA_DRIVER (the driver), SOAK_SEED (the seed of the player's choices; the game
shuffles with its own random numbers, so a run with the same seed plays the same way until the
first shuffle makes the boards differ), SOAK_ACTIONS, SOAK_SECONDS (stop early when the time is
up; the run passes and says so), SOAK_KEEP (where a failing run leaves its folder, with
transcript.zd: every line sent to the driver, a script zolta-drive can replay).
Exit status: 0 when every invariant held, 1 on a failure, 2 on bad use.
"""

import argparse
import os
import random
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# ---------------------------------------------------------------- pictures


def gradient(w, h, salt):
    """RGB rows of a picture whose every region looks different from every other."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            r = x * 255 // max(1, w - 1)
            g = y * 255 // max(1, h - 1)
            b = (x * 7 + y * 13 + salt) % 256
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return rows


def bmp_bytes(w, h, salt=0):
    rows = gradient(w, h, salt)
    pad = (4 - w * 3 % 4) % 4
    body = bytearray()
    for row in reversed(rows):  # bottom-up
        for i in range(0, len(row), 3):
            body += bytes((row[i + 2], row[i + 1], row[i]))
        body += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def gif_bytes(w, h):
    """An 8-bit GIF of a 6 x 6 x 6 colour cube pattern, LZW-coded without ever growing the
    code table past 9 bits (a clear code every 250 codes)."""
    palette = bytearray()
    for i in range(256):
        if i < 216:
            palette += bytes((i // 36 * 51, i // 6 % 6 * 51, i % 6 * 51))
        else:
            palette += bytes((0, 0, 0))
    codes = []
    for y in range(h):
        for x in range(w):
            if len(codes) % 251 == 0:
                codes.append(256)
            codes.append((x * 6 // w) * 36 + (y * 6 // h) * 6 + (x + y) % 6)
    codes.append(257)
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 255)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 255)
    blocks = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes((len(chunk),)) + chunk
    return (b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + bytes(palette) +
            b"," + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x08" + bytes(blocks) + b"\0;")


def make_pictures(folder, library):
    """Good and broken pictures outside the library, and a library of a few pages."""
    os.makedirs(folder)
    os.makedirs(library)

    def put(path, data):
        with open(path, "wb") as f:
            f.write(data)
        return path

    good = [
        put(os.path.join(folder, "photo.bmp"), bmp_bytes(640, 480, 1)),
        put(os.path.join(folder, "tall.bmp"), bmp_bytes(150, 260, 2)),
        put(os.path.join(folder, "wide.bmp"), bmp_bytes(900, 60, 3)),
        put(os.path.join(folder, "tiny.bmp"), bmp_bytes(5, 4, 4)),
        put(os.path.join(folder, "cube.gif"), gif_bytes(200, 150)),
    ]
    if shutil.which("convert"):  # a JPEG, when ImageMagick is there to write one
        jpg = os.path.join(folder, "photo.jpg")
        src = os.path.join(folder, "for-jpeg.bmp")
        put(src, bmp_bytes(400, 300, 5))
        if subprocess.run(["convert", src, "-quality", "90", jpg],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            good.append(jpg)
    broken = [
        put(os.path.join(folder, "short.bmp"), bmp_bytes(64, 48)[:600]),
        put(os.path.join(folder, "text.jpg"), b"this is no picture at all\n" * 20),
        put(os.path.join(folder, "empty.gif"), b""),
        put(os.path.join(folder, "needle.bmp"), bmp_bytes(4000, 3, 6)),  # far wider than high
        os.path.join(folder, "gone.jpg"),  # vanished before the load
    ]
    refused = [
        put(os.path.join(folder, "picture.png"), bmp_bytes(8, 8)),  # not an extension it takes
        put(os.path.join(folder, "SHOUT.BMP"), bmp_bytes(8, 8)),
    ]
    # The library: two pages, one thumbnail that cannot be read.
    for i in range(8):
        put(os.path.join(library, "TL_pic%d.bmp" % i), bmp_bytes(120 + 20 * i, 90 + 7 * i, 10 + i))
    put(os.path.join(library, "TL_cube.gif"), gif_bytes(120, 120))
    put(os.path.join(library, "TL_broken.jpg"), b"\xff\xd8\xff\xe0 truncated")
    refused.append(os.path.join(library, "TL_pic0.bmp"))  # already in the library
    return good, broken, refused


# ---------------------------------------------------------------- the driver


class Failure(Exception):
    pass


def words(line):
    """The words of a driver line, quotes undone."""
    out, i, n = [], 0, len(line)
    while i < n:
        if line[i] == " ":
            i += 1
            continue
        if line[i] == '"':
            i += 1
            w = []
            while i < n and line[i] != '"':
                if line[i] == "\\" and i + 1 < n:
                    i += 1
                    w.append({"n": "\n", "r": "\r", "t": "\t"}.get(line[i], line[i]))
                else:
                    w.append(line[i])
                i += 1
            i += 1
            out.append("".join(w))
        else:
            j = line.find(" ", i)
            j = n if j < 0 else j
            out.append(line[i:j])
            i = j
    return out


class Driver:
    def __init__(self, exe, folder, errpath, transcript):
        self.err = open(errpath, "w")
        self.proc = subprocess.Popen([exe, "--dir", folder, "--screen", "1024x768"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.err)
        self.buf = b""
        self.sync = 0
        self.transcript = transcript
        self.errpath = errpath

    def run(self, lines, timeout=120):
        """Sends lines and returns what they printed, once the driver has answered them all."""
        self.sync += 1
        marker = "sync %d" % self.sync
        for line in lines:
            self.transcript.write(line + "\n")
        data = "".join(line + "\n" for line in lines) + "echo " + marker + "\n"
        try:
            self.proc.stdin.write(data.encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Failure("the driver is gone: " + self.stderr_tail())
        out = []
        deadline = time.monotonic() + timeout
        while True:
            nl = self.buf.find(b"\n")
            if nl >= 0:
                line = self.buf[:nl].decode(errors="replace")
                self.buf = self.buf[nl + 1:]
                if line == marker:
                    return out
                out.append(line)
                if line.startswith("ended "):
                    return out
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("no answer within %d s to: %s" % (timeout, lines))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    rc = self.proc.wait()
                    raise Failure("the driver ended (status %d) after: %s\n%s" %
                                  (rc, lines, self.stderr_tail()))
                self.buf += chunk

    def stderr_tail(self):
        self.err.flush()
        try:
            with open(self.errpath, errors="replace") as f:
                lines = [l for l in f.read().splitlines() if "warning:" not in l]
            return "\n".join(lines[-10:])
        except OSError:
            return ""

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()


# ---------------------------------------------------------------- the game as the driver sees it

QUERIES = ["state", "forms", "visible fr_cmd", "visible tlrz", "visible tlrz_s",
           "visible hlpdoc", "geometry tlrz", "geometry tlrz_s"]


class View:
    """What one round of queries said."""

    def __init__(self, lines):
        self.s = {}
        i = 0
        while lines[i] != "end":
            k, _, v = lines[i].partition("=")
            self.s[k] = v
            i += 1
        rest = lines[i + 1:]
        self.forms = rest[0].split()[1:]
        self.fr_cmd, self.tlrz, self.tlrz_s, self.hlpdoc = (r.split()[1] == "1" for r in rest[1:5])
        g = rest[5].split()
        self.board = tuple(int(float(v)) for v in g[1:5])  # left top width height
        g = rest[6].split()
        self.picture = tuple(int(float(v)) for v in g[3:5])  # width height
        s = self.s
        self.type = s["GameType"]
        self.on = s["PuzzleOn"] == "-1"
        self.find = s["FindMode"] == "-1"
        self.n = int(s["GridSize"])
        self.count = int(s["TileCount"])
        self.tw, self.th = int(s["TileW"]), int(s["TileH"])
        self.right = int(s["RightCount"])
        self.blank = int(s["BlankPos"])
        self.drag = int(s["DragIndex"])
        self.drag_from = s["DragFrom"]
        self.pic = s["PicPath"]
        self.min = int(s["MinState"])
        self.cells = [] if s["Board"] == "-" else [int(v) for v in s["Board"].split()]
        self.tray = [int(v) for v in s["Tray"].split()]

    @property
    def modal(self):
        for f in self.forms:
            if f.endswith("*"):
                return f[:-1]
        return None

    def kept(self):
        """What a save keeps and a load must give back."""
        tray = self.tray if self.type == "D" else None
        return (self.type, self.n, self.s["GridColor"], self.pic, self.blank if self.type == "S"
                else None, tuple(self.cells[:self.count]), tuple(tray) if tray else None)


def check_pieces(v):
    """The puzzle's bookkeeping; returns what is wrong, or None."""
    if v.find and not v.on:
        return "find mode is on with no puzzle in play: every command is dead"
    if not v.on:
        return None
    if not v.pic:
        return "a puzzle in play without a picture"
    if v.count != v.n * v.n:
        return "TileCount %d with GridSize %d" % (v.count, v.n)
    if len(v.cells) != v.count + 1:
        return "Board has %d records for %d pieces" % (len(v.cells), v.count)
    board = v.cells[:v.count]
    if v.type == "S":
        if sorted(board) != list(range(v.count)):
            return "the sliding board is no permutation: %s" % board
        if not 0 <= v.blank < v.count or board[v.blank] != v.count - 1:
            return "BlankPos %d does not hold the blank piece %d" % (v.blank, v.count - 1)
    else:
        placed = [h for h in board if h >= 0] + [h for h in v.tray[:v.n] if h >= 0]
        if sorted(placed) != list(range(v.count)):
            return "pieces lost or doubled: board %s tray %s" % (board, v.tray[:v.n])
        if any(h != -1 for h in v.tray[v.n:]):
            return "pieces in tray slots beyond the grid: %s" % v.tray
    if v.n * v.tw > v.picture[0] or v.n * v.th > v.picture[1]:
        return ("%d x %d cells of %d x %d reach past the %d x %d picture: pieces are cut from "
                "pixels it does not have" % (v.n, v.n, v.tw, v.th, v.picture[0], v.picture[1]))
    right = sum(1 for p, h in enumerate(board) if h == p)
    if right != v.right:
        return "RightCount %d, but %d pieces are home" % (v.right, right)
    if v.right == v.count:
        return "every piece is home, yet the puzzle is still in play"
    if v.drag >= 0 and v.type != "D":
        return "a piece is carried in the sliding type"
    return None


def sample_points(v, rng, everything):
    """Lines that read cells and tray slots, each with what it must equal; None expects the
    blank picture."""
    checks = []
    if v.tw < 3 or v.th < 3:
        return checks
    cells = list(range(v.count)) if everything else rng.sample(range(v.count), min(4, v.count))
    for p in cells:
        h = v.cells[p]
        dx, dy = rng.randint(1, v.tw - 1), rng.randint(1, v.th - 1)
        x, y = p % v.n * v.tw + dx, p // v.n * v.th + dy
        carried = v.drag == p and v.drag_from == "tlrz"
        if (v.type == "S" and p == v.blank) or h < 0 or carried:
            want = "pixel tlblank %d %d" % (dx, dy)
        else:
            want = "pixel tlrz_s %d %d" % (h % v.n * v.tw + dx, h // v.n * v.th + dy)
        checks.append(("cell %d (piece %d) at board (%d, %d)" % (p, h, x, y),
                       "pixel tlrz %d %d" % (x, y), want))
    if v.type == "D":
        for i in range(v.n):
            h = v.tray[i]
            if h < 0 or (v.drag == i and v.drag_from == "pcs"):
                continue
            if not everything and rng.random() < 0.7:
                continue
            dx, dy = rng.randint(1, v.tw - 2), rng.randint(1, v.th - 2)
            checks.append(("tray slot %d (piece %d) at (%d, %d)" % (i, h, dx, dy),
                           "pixel tlpcs(%d) %d %d" % (i, dx, dy),
                           "pixel tlrz_s %d %d" % (h % v.n * v.tw + dx, h // v.n * v.th + dy)))
    return checks


# ---------------------------------------------------------------- the player


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = tempfile.mkdtemp(prefix="zolta-soak-")
        # Qt wants a private runtime folder, and the game keeps its instance lock there.
        os.environ["XDG_RUNTIME_DIR"] = os.path.join(self.work, "run")
        os.mkdir(os.environ["XDG_RUNTIME_DIR"], 0o700)
        self.game = os.path.join(self.work, "game")
        self.good, self.broken, self.refused = make_pictures(
            os.path.join(self.work, "pictures"), os.path.join(self.game, "lib"))
        self.transcript = open(os.path.join(self.work, "transcript.zd"), "w")
        self.drv = Driver(args.driver, self.game, os.path.join(self.work, "driver.err"),
                          self.transcript)
        self.actions = 0
        self.held = False  # a mouse button is down
        self.minimized = False  # tlmain minimised by the window manager
        self.answers = 0  # message box answers queued and not yet used
        self.files = 0  # open-file dialog answers queued and not yet used
        self.saved = None  # what the last good save holds
        self.pending_save = None  # what a save by this action would hold
        self.geometry = {}
        self.boxes = {}
        self.did = {}
        self.in_play = 0
        self.pixels = 0
        self.solves = 0
        self.loads = 0
        self.v = None
        self.last = []

    # ---- talking to the driver

    def geo(self, name, layout=None):
        """A control's place, asked once per layout (the tray moves with the board)."""
        key = (name, layout)
        if key not in self.geometry:
            g = self.drv.run(["geometry " + name])[0].split()
            self.geometry[key] = tuple(int(float(x)) for x in g[1:5])
        return self.geometry[key]

    def slot(self, v, i):
        """The centre of tray slot i."""
        left, top, w, h = self.geo("tlpcs(%d)" % i, (v.board, v.n, v.tw, v.th, v.type))
        return left + w // 2, top + h // 2

    def act(self, lines, what):
        """One player action, then every check."""
        before = self.v
        # A save, however the click reaches the button, writes the state of before the click.
        self.pending_save = before.kept() if before is not None and before.on else None
        out = self.drv.run(lines + ["echo QUERIES"] + QUERIES)
        self.actions += 1
        self.did[what] = self.did.get(what, 0) + 1
        self.last = (self.last + ["%d: %s" % (self.actions, " | ".join(lines))])[-25:]
        if "QUERIES" not in out:
            raise Failure("the game ended during '%s': %s" % (what, out))
        q = out.index("QUERIES")
        said, answers = out[:q], out[q + 1:]
        for line in said:
            self.message(line, what)
        self.v = v = View(answers)
        self.in_play += v.on
        problem = check_pieces(v)
        if problem:
            raise Failure(problem)
        if not self.held and v.drag >= 0:
            raise Failure("a piece is still carried with no button held (DragIndex %d)" % v.drag)
        if v.modal is None and not self.minimized and "tlmin" not in v.forms and v.min != -1:
            raise Failure("the window is back, but MinState is %d" % v.min)
        self.check_screen(before, v, said)
        return said

    def message(self, line, what):
        if not line.startswith("msgbox "):
            raise Failure("unexpected output from '%s': %s" % (what, line))
        _, style, title, text = words(line)
        self.boxes[title] = self.boxes.get(title, 0) + 1
        if self.answers:
            self.answers -= 1
        if not text.strip():
            raise Failure("an empty message box titled %r" % title)
        if title == "Save - ERROR":
            raise Failure("saving a puzzle in play failed: " + text)
        if title == "Saved":
            self.saved = self.pending_save

    def check_screen(self, before, v, said):
        rng = self.rng
        checks = []
        # The library browser clears the board before it opens; play ends when it closes.
        if v.on and v.modal != "libfrm":
            checks = sample_points(v, rng, self.actions % 97 == 0)
        elif before is not None and before.on and v.right == v.count and v.pic == before.pic:
            # Just solved: the whole picture is on the board.
            self.solves += 1
            w, h = v.board[2], v.board[3]
            for _ in range(6):
                x, y = rng.randrange(0, w - 1), rng.randrange(0, h - 1)
                checks.append(("the solved board at (%d, %d)" % (x, y), "pixel tlrz %d %d" % (x, y),
                               "pixel tlrz_s %d %d" % (x, y)))
        lines = []
        for _, a, b in checks:
            lines += [a, b]
        # What the window shows is what the board holds, where nothing covers it.
        screen = (v.on and v.modal is None and v.tlrz and v.fr_cmd and not self.held and
                  v.drag < 0 and not self.minimized and "tlmain" in v.forms and
                  v.tw >= 3 and v.th >= 3)
        if screen:
            x, y = rng.randint(1, v.board[2] - 2), rng.randint(1, v.board[3] - 2)
            lines += ["pixel tlrz %d %d" % (x, y), "pixel tlmain %d %d" % (v.board[0] + x,
                                                                         v.board[1] + y)]
            checks.append(("the window over board (%d, %d)" % (x, y), None, None))
        if v.type == "D" and v.fr_cmd and v.tlrz and not v.hlpdoc and self.actions % 10 == 0:
            lines += ["visible tlpcs(%d)" % i for i in range(11)]
        if not lines:
            return
        out = self.drv.run(lines)
        self.pixels += len(checks)
        for i, (name, _, _) in enumerate(checks):
            if out[2 * i] != out[2 * i + 1]:
                raise Failure("%s shows %s, but should show %s" % (name, out[2 * i], out[2 * i + 1]))
        if len(out) > 2 * len(checks):
            shown = [r.split()[1] == "1" for r in out[2 * len(checks):]]
            want = [i < v.n for i in range(11)]
            if shown != want:
                raise Failure("the drag type with a %d x %d grid shows tray slots %s" %
                              (v.n, v.n, [i for i in range(11) if shown[i]]))

    # ---- choices

    def queue_answer(self, p=0.7):
        """Sometimes queues the next message box's answer; with none a box gets OK or No."""
        if self.answers == 0 and self.rng.random() < p:
            self.answers += 1
            return ["answer " + self.rng.choice(["yes", "no", "ok"])]
        return []

    def queue_files(self):
        """The open-file dialog's answers: mostly a good picture, else broken, refused, Cancel."""
        lines = []
        for _ in range(self.rng.choice([1, 1, 1, 2])):
            r = self.rng.random()
            if r < 0.6:
                lines.append('file "%s"' % self.rng.choice(self.good))
            elif r < 0.8:
                lines.append('file "%s"' % self.rng.choice(self.broken))
            elif r < 0.9:
                lines.append('file "%s"' % self.rng.choice(self.refused))
            else:
                lines.append("file")
        return lines

    def open_file(self, click):
        """A command that shows the open-file dialog; keeps count of the queued answers, which
        the dialog takes one at a time, again after each refused pick."""
        lines = [] if self.files else self.queue_files()
        self.files += len(lines)
        said = self.act(lines + [click], click)
        shown = 1 + sum(1 for l in said if '"Open"' in l or "Extension" in l)
        self.files = max(0, self.files - shown)
        return said

    def board_point(self, v):
        """A point of the form on the board: mostly inside a cell, sometimes on a line or the
        board's last row or column that belongs to no cell."""
        left, top, w, h = v.board
        r = self.rng.random()
        if r < 0.1 or v.tw < 1 or v.th < 1:
            return left + self.rng.randrange(w), top + self.rng.randrange(h)
        if r < 0.15:
            return left + w - 1, top + self.rng.randrange(h)
        p = self.rng.randrange(v.count)
        return self.cell_point(v, p)

    def cell_point(self, v, p):
        left, top = v.board[0], v.board[1]
        return (left + p % v.n * v.tw + self.rng.randint(0, max(0, v.tw - 1)),
                top + p // v.n * v.th + self.rng.randint(0, max(0, v.th - 1)))

    def any_point(self):
        ex = self.geo("cb_exit")
        fr = self.geo("fr_cmd")
        while True:
            x, y = self.rng.randrange(800), self.rng.randrange(600)
            if not (fr[0] + ex[0] - 2 <= x <= fr[0] + ex[0] + ex[2] + 2 and y <= fr[1] + 26):
                return x, y

    def press_sequence(self, v, start, target, button="left"):
        """Press at start, a few moves, release at target (the carried piece's corner lands
        4 pixels above and left of the pointer, so a drop aims 4 pixels below and right)."""
        self.held = True
        self.act(["press tlmain %d %d %s" % (start[0], start[1], button)], "press")
        tx, ty = target
        if self.rng.random() < 0.7:
            tx, ty = tx + 4, ty + 4
        for _ in range(self.rng.choice([0, 0, 1, 1, 2])):
            mx, my = self.rng.randrange(-20, 820), self.rng.randrange(-20, 620)
            self.act(["move %d %d" % (mx, my)], "move")
        if self.rng.random() < 0.8:
            self.act(["move %d %d" % (tx, ty)], "move")
        self.held = False
        self.act(["release %d %d" % (tx, ty)], "release")

    def play_move(self, v):
        """Presses that make sense in play, now and then a move towards the solution."""
        rng = self.rng
        if v.type == "S" or not v.on:
            if v.on and rng.random() < 0.7 and v.tw > 0 and v.th > 0:
                b, n = v.blank, v.n
                near = [p for p, ok in ((b - 1, b % n > 0), (b + 1, b % n < n - 1),
                                        (b - n, b >= n), (b + n, b < v.count - n)) if ok]
                if n == 2 and rng.random() < 0.7:
                    near = [(1, 3, 0, 2)[b]]  # the blank walked round one way solves a 2 x 2
                x, y = self.cell_point(v, rng.choice(near))
            else:
                x, y = self.board_point(v)
            self.press_sequence(v, (x, y), (x, y), rng.choice(["left"] * 8 + ["right"]))
            return
        # The drag type: a piece to its home, or anywhere.
        sources = [("cell", p) for p in range(v.count) if v.cells[p] >= 0] + \
                  [("slot", i) for i in range(v.n) if v.tray[i] >= 0]
        kind, where = rng.choice(sources)
        piece = v.cells[where] if kind == "cell" else v.tray[where]

        def centre(p):
            return (v.board[0] + p % v.n * v.tw + v.tw // 2,
                    v.board[1] + p // v.n * v.th + v.th // 2)

        if kind == "cell":
            start = centre(where) if rng.random() < 0.8 else self.cell_point(v, where)
        else:
            start = self.slot(v, where)
        r = rng.random()
        if r < (0.6 if v.n <= 3 else 0.4):
            target = centre(piece)
        elif r < 0.6:
            target = self.slot(v, rng.randrange(v.n))
        elif r < 0.85:
            target = centre(rng.randrange(v.count))
        else:
            target = self.any_point()
        self.press_sequence(v, start, target)

    def keyboard_play(self, v):
        """The drag puzzle by keyboard: an arrow first (the board takes the keyboard), then
        arrows, pick-ups and drops; a last Escape puts back whatever is still carried, and a
        click on the board's last pixel, in no cell, hides the cursor's outline again, which
        covers what the board holds."""
        arrows = ["Left", "Right", "Up", "Down"]
        keys = [self.rng.choice(arrows)]
        for _ in range(self.rng.randint(0, 6)):
            keys.append(self.rng.choice(arrows * 2 + ["Space", "Return", "Escape"]))
        left, top, w, h = v.board
        corner = "%d %d" % (left + w - 1, top + h - 1)
        return self.act(["key " + k for k in keys + ["Escape"]] +
                        ["press tlmain " + corner, "release " + corner], "keys")

    def main_action(self, v):
        rng = self.rng
        if v.on and v.type == "D" and v.tlrz and v.fr_cmd and rng.random() < 0.1:
            return self.keyboard_play(v)
        r = rng.random()
        if r < 0.40 and v.tlrz and v.fr_cmd:
            return self.play_move(v)
        if r < 0.47:
            p = self.any_point()
            q = self.any_point() if rng.random() < 0.3 else p
            return self.press_sequence(v, p, q, rng.choice(["left"] * 6 + ["right", "middle"]))
        if r < 0.50:
            return self.act(["move %d %d" % self.any_point()], "move")
        if r < 0.52:
            self.minimized = True
            self.act(["minimize tlmain"], "minimize")
            self.minimized = False
            return self.act(["restore tlmain"], "restore")
        if not v.fr_cmd:
            return self.act(["move %d %d" % self.any_point()], "move")
        # A command button; the ones that change the puzzle a little more often.
        name = rng.choice(["cb_new", "cb_new", "cb_lib", "cb_lib", "cb_load", "cb_save",
                           "cb_save", "cb_type", "cb_type", "cb_grid", "cb_resize",
                           "cb_resize", "cb_resize", "cb_scramble", "cb_scramble",
                           "cb_scramble", "cb_full", "cb_help", "cb_help", "cb_helpdoc",
                           "cb_min"])
        if name == "cb_new" and not v.find:  # in find mode the dialog never opens
            return self.open_file("click cb_new")
        if name == "cb_load":
            lines = ["click cb_load"]
            said = self.act(lines, name)
            if not v.find and not any("ERROR" in l or "No Saved" in l for l in said):
                self.loads += 1
                if self.saved is not None and self.v.kept() != self.saved:
                    raise Failure("the load gave back %s, but the save held %s" %
                                  (self.v.kept(), self.saved))
            return said
        if name == "cb_type":
            return self.act(self.queue_answer(0.9) + ["click cb_type"], name)
        return self.act(["click " + name], name)

    def rzfrm_action(self):
        rng = self.rng
        r = rng.random()
        if r < 0.55:
            # Small puzzles get solved now and then.
            k = rng.choice([0, 0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9])
            return self.act(["click rzfrm.szopt(%d)" % k], "size option")
        if r < 0.8:
            return self.act(["click rzfrm.cb_ok"], "resize")
        if r < 0.9:
            return self.act(["click rzfrm.cb_cancel"], "cancel")
        if r < 0.95:
            return self.act(["close rzfrm"], "close")
        x, y = rng.randrange(312), rng.randrange(212)
        self.held = True
        self.act(["press rzfrm %d %d" % (x, y)], "press")
        self.held = False
        return self.act(["release rzfrm %d %d" % (x, y)], "release")

    def libfrm_action(self):
        rng = self.rng
        r = rng.random()
        k = rng.randrange(6)
        if r < 0.3:
            return self.act(["dblclick libfrm.libimg(%d)" % k], "pick")
        if r < 0.45:
            # Drag a thumbnail to the basket: the delete question.
            extra = self.queue_answer(0.9)
            _, _, w, h = self.geo("libfrm.libimg(%d)" % k)
            self.held = True
            self.act(extra + ["press libfrm.libimg(%d) %d %d" % (k, w // 2, h // 2)], "drag")
            bx, by, bw, bh = self.geo("libfrm.cb_del")
            if rng.random() < 0.5:
                self.act(["move libfrm %d %d" % (rng.randrange(453), rng.randrange(347))], "move")
            tx, ty = (bx + bw // 2, by + bh // 2) if rng.random() < 0.8 else \
                (rng.randrange(453), rng.randrange(347))
            self.act(["move libfrm %d %d" % (tx, ty)], "move")
            self.held = False
            return self.act(["release libfrm %d %d" % (tx, ty)], "drop")
        if r < 0.6:
            sx, sy, sw, sh = self.geo("libfrm.libscroll")
            x = rng.choice([2, sw - 3, rng.randrange(sw)])
            self.held = True
            self.act(["press libfrm %d %d" % (sx + x, sy + sh // 2)], "scroll")
            self.held = False
            return self.act(["release libfrm %d %d" % (sx + x, sy + sh // 2)], "scroll")
        if r < 0.75:
            return self.open_file("click libfrm.cb_add")
        if r < 0.88:
            return self.act(["click libfrm.cb_cancel"], "cancel")
        if r < 0.93:
            return self.act(["close libfrm"], "close")
        x, y = rng.randrange(453), rng.randrange(347)
        self.held = True
        self.act(["press libfrm %d %d" % (x, y)], "press")
        self.held = False
        return self.act(["release libfrm %d %d" % (x, y)], "release")

    def statfrm_action(self):
        # The statistics open from a press on the record too; they are looked at, then closed.
        rng = self.rng
        r = rng.random()
        if r < 0.4:
            return self.act(["click statfrm.cb_close"], "close")
        if r < 0.6:
            return self.act(["close statfrm"], "close")
        x, y = rng.randrange(700), rng.randrange(450)
        if r < 0.8:
            return self.act(["move statfrm %d %d" % (x, y)], "hover")
        self.held = True
        self.act(["press statfrm %d %d" % (x, y)], "press")
        self.held = False
        return self.act(["release statfrm %d %d" % (x, y)], "release")

    def step(self):
        v = self.v
        modal = v.modal
        if modal == "rzfrm":
            return self.rzfrm_action()
        if modal == "libfrm":
            return self.libfrm_action()
        if modal == "statfrm":
            return self.statfrm_action()
        if modal is not None:
            raise Failure("an unexpected modal form %s" % modal)
        if "tlmain" not in v.forms:
            if "tlmin" not in v.forms:
                raise Failure("no window is shown: %s" % v.forms)
            return self.act([self.rng.choice(["restore tlmin"] * 4 + ["close tlmin"])],
                            "restore")
        if v.hlpdoc and self.rng.random() < 0.7:
            return self.act(["click hlpdoc"], "close help")
        if v.tlrz_s and self.rng.random() < 0.7:
            return self.act(["click tlrz_s"], "back from the full image")
        return self.main_action(v)

    def run(self):
        start = time.monotonic()
        out = self.drv.run(["echo QUERIES"] + QUERIES)
        self.v = View(out[1:])
        budget = False
        while self.actions < self.args.actions:
            if self.args.seconds and time.monotonic() - start > self.args.seconds:
                budget = True
                break
            self.step()
        # The end: out through the exit button, maybe saving.
        v = self.v
        while v.modal or "tlmain" not in v.forms or v.hlpdoc or v.tlrz_s or v.find:
            if v.modal == "rzfrm":
                self.act(["click rzfrm.cb_cancel"], "cancel")
            elif v.modal == "libfrm":
                self.act(["click libfrm.cb_cancel"], "cancel")
            elif v.modal == "statfrm":
                self.act(["click statfrm.cb_close"], "close")
            elif "tlmain" not in v.forms:
                self.act(["restore tlmin"], "restore")
            elif v.hlpdoc:
                self.act(["click hlpdoc"], "help")
            elif v.tlrz_s:
                self.act(["click tlrz_s"], "full image")
            else:
                self.act(["click cb_help"], "find mode off")
            v = self.v
        answer = self.rng.choice(["yes", "no"])
        out = self.drv.run(["answer " + answer, "click cb_exit"])
        if not out or out[-1] != "ended 0":
            raise Failure("the exit button said %s" % out)
        rc = self.drv.close()
        if rc != 0:
            raise Failure("the driver ended with status %d: %s" % (rc, self.drv.stderr_tail()))
        if v.on and answer == "yes" and not os.path.exists(os.path.join(self.game, "zolta.pzl")):
            raise Failure("saved on exit, but there is no zolta.pzl")
        return time.monotonic() - start, budget


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--driver", default=os.environ.get("ZOLTA_DRIVER"))
    ap.add_argument("--actions", type=int, default=int(os.environ.get("SOAK_ACTIONS", 10000)))
    ap.add_argument("--seed", type=int, default=os.environ.get("SOAK_SEED"))
    ap.add_argument("--seconds", type=float, default=float(os.environ.get("SOAK_SECONDS", 0)))
    ap.add_argument("--keep", default=os.environ.get("SOAK_KEEP"))
    args = ap.parse_args()
    if not args.driver or not os.access(args.driver, os.X_OK):
        ap.error("name the zolta-drive program with --driver or ZOLTA_DRIVER")
    if args.seed is None:
        args.seed = int.from_bytes(os.urandom(4), "little")
    args.seed = int(args.seed)
    print("soak: seed %d (SOAK_SEED=%d plays these choices again), %d actions" %
          (args.seed, args.seed, args.actions), flush=True)

    soak = Soak(args)
    try:
        seconds, budget = soak.run()
    except Failure as e:
        soak.transcript.close()
        print("soak: FAIL after %d actions (seed %d): %s" % (soak.actions, args.seed, e))
        print("soak: the last actions:\n  " + "\n  ".join(soak.last))
        if soak.v is not None:
            print("soak: state " + " ".join("%s=%s" % kv for kv in soak.v.s.items()
                                            if kv[0] in ("GameType", "PuzzleOn", "FindMode",
                                                         "GridSize", "TileW", "TileH",
                                                         "RightCount", "BlankPos", "DragIndex",
                                                         "Board", "Tray")))
        soak.drv.proc.kill()
        soak.drv.proc.wait()
        if args.keep:
            dest = os.path.join(args.keep, "soak-%d" % args.seed)
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(soak.work, dest, symlinks=True)
            print("soak: transcript and program folder kept in " + dest)
        shutil.rmtree(soak.work, ignore_errors=True)
        return 1
    soak.transcript.close()
    shutil.rmtree(soak.work, ignore_errors=True)
    boxes = ", ".join("%s %d" % kv for kv in sorted(soak.boxes.items()))
    did = ", ".join("%s %d" % kv for kv in sorted(soak.did.items(), key=lambda kv: -kv[1]))
    print("soak: ok: %d actions in %.1f s (%.0f a second)%s" %
          (soak.actions, seconds, soak.actions / max(seconds, 1e-9),
           " (stopped by the time budget)" if budget else ""))
    print("soak: %d with a puzzle in play, %d puzzles solved, %d loads compared with their save, "
          "%d pixels compared" % (soak.in_play, soak.solves, soak.loads, soak.pixels))
    print("soak: actions: " + did)
    print("soak: message boxes: " + boxes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
