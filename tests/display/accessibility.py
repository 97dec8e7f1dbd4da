"""What a screen reader sees of the game, read through AT-SPI (pyatspi) as one reads it.

accessibility.py DRIVER DRIVER_DIR GAME PICTURE

Plays the game through the scripted driver on the display (DRIVER_DIR holds its library), and
starts the real GAME for a message box. Run inside a session bus with the accessibility bus up
(accessibility.sh does that). Prints "accessibility: ok" when every check held.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

driver_bin, driver_dir, game_bin, picture = sys.argv[1:5]
failures = []

BUTTONS = ["Open Image", "Image Library", "Open Saved Game", "Save Current Game",
           "Change Game Type", "Set Grid Color", "Set Number of Pieces", "Scramble Pieces",
           "Display Full Image", "Find Tile Position", "View Help", "Minimize Game", "Exit Game"]


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


events = []


def on_event(e):
    events.append((e.type, e.source, e.detail1))


pyatspi.Registry.registerEventListener(
    on_event, "object:property-change:accessible-name", "object:state-changed:focused")


def pump(seconds=0.6):
    """Lets the events the game sent arrive."""
    ctx = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        if not ctx.iteration(False):
            time.sleep(0.01)


class Driver:
    def __init__(self):
        self.p = subprocess.Popen([driver_bin, "--display", "--dir", driver_dir],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  bufsize=1)

    def send(self, *commands):
        for c in commands:
            self.p.stdin.write(c + "\n")
        self.p.stdin.write("echo @@end\n")
        self.p.stdin.flush()
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the driver ended: " + " / ".join(lines))
            if line.strip() == "@@end":
                return lines
            lines.append(line.rstrip("\n"))

    def key(self, sequence):
        """A key, and time for it to arrive: while a screen reader's bus is up, Qt lets the
        bus see every key before the game does, and the game gets it a moment later."""
        return self.send("key " + sequence, "wait 300")

    def state(self):
        s = {}
        for line in self.send("state"):
            if "=" in line:
                k, v = line.split("=", 1)
                s[k] = v
        return s


def app_of(pid, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for a in desktop:
            try:
                if a is not None and a.get_process_id() == pid:
                    return a
            except Exception:
                pass
        pump(0.2)
    raise SystemExit("no accessible application for process %d" % pid)


def walk(o):
    yield o
    for c in o:
        if c is not None:
            yield from walk(c)


def find(root, role, name=None):
    root.clear_cache()
    for o in walk(root):
        if o.getRoleName() == role and (name is None or o.name == name):
            return o
    return None


def find_all(root, role):
    root.clear_cache()
    return [o for o in walk(root) if o.getRoleName() == role]


def states(o):
    return o.getState()


def cell_text(board, p, n, puzzle_on=True, gap=-1):
    home = board[p]
    if not puzzle_on:
        return "piece %d, home" % (p + 1)
    if p == gap:
        return "gap"
    if home < 0:
        return "empty"
    if home == p:
        return "piece %d, home" % (home + 1)
    return "piece %d, belongs at row %d column %d" % (home + 1, home // n + 1, home % n + 1)


drv = Driver()
drv.send("echo")
app = app_of(drv.p.pid)

# The command bar: 13 push buttons named by their tooltips.
bar = find(app, "tool bar", "Commands")
check(bar is not None, "the command bar is a tool bar named Commands")
names = [b.name for b in find_all(bar, "push button")] if bar else []
check(names == BUTTONS, "the 13 buttons' names: %s" % names)
opener = find(app, "push button", "Open Image")
check(opener is not None and opener.description == "Ctrl+O", "Open Image says its key Ctrl+O")

# The help panel: a pane whose description is the page's words in reading order.
drv.key("F1")
pump()
help_pane = find(app, "panel", "Help")
check(help_pane is not None and help_pane.description.startswith("Zolta: How to play.")
      and "Space, Enter: pick up the piece" in help_pane.description,
      "the Help pane's description is the page's text")
drv.key("Escape")

# A picture opens: a 6 x 6 table of 36 cells.
drv.send("file " + picture, "click cb_new")
pump()
board = find(app, "table", "Board")
table = board.queryTable() if board else None
check(table is not None and table.nRows == 6 and table.nColumns == 6 and board.childCount == 36,
      "the board is a 6 x 6 table of 36 cells")
if table:
    check(table.getAccessibleAt(0, 0).name == "piece 1, home", "a whole picture's cell is home")

# A scripted move: the two cells it changed are named anew, announced, and the moved piece's
# cell takes the focus.
drv.send("click cb_scramble")
s = drv.state()
n = int(s["GridSize"])
blank = int(s["BlankPos"])
arrow, clicked = ("Left", blank + 1) if blank % n < n - 1 else ("Right", blank - 1)
pump()
events.clear()
drv.key(arrow)
pump()
s = drv.state()
homes = [int(v) for v in s["Board"].split()]
check(int(s["BlankPos"]) == clicked, "the arrow slid a piece")
board = find(app, "table", "Board")
table = board.queryTable()
moved_cell = table.getAccessibleAt(blank // n, blank % n)
gap_cell = table.getAccessibleAt(clicked // n, clicked % n)
want = cell_text(homes, blank, n, gap=clicked)
check(moved_cell.name == want, "the moved piece's cell: %r, wanted %r" % (moved_cell.name, want))
check(gap_cell.name == "gap", "the clicked cell is the gap: %r" % gap_cell.name)
renamed = {src.getIndexInParent() for (t, src, _) in events
           if t.startswith("object:property-change:accessible-name") and src.getRoleName() == "table cell"}
check({blank, clicked} <= renamed, "name-changed events for cells %s, got %s" % ({blank, clicked}, renamed))
focused = [src.getIndexInParent() for (t, src, d) in events
           if t.startswith("object:state-changed:focused") and d == 1 and src.getRoleName() == "table cell"]
check(blank in focused, "the moved piece's cell took the focus: %s" % focused)

# The size dialog: ten radio buttons "2 × 2" ... "11 × 11", the present size checked; its
# buttons with their access keys.
drv.send("answer yes", "click cb_type")  # the sliding puzzle in play is given up
drv.send("click cb_resize")
pump()
dialog = find(app, "dialog", "Puzzle Size")
check(dialog is not None, "the size dialog is a dialog named Puzzle Size")
if dialog:
    radios = find_all(dialog, "radio button")
    check([r.name for r in radios] == ["%d \u00d7 %d" % (k, k) for k in range(2, 12)],
          "the sizes' names: %s" % [r.name for r in radios])
    checked = [r.name for r in radios if states(r).contains(pyatspi.STATE_CHECKED)]
    check(checked == ["6 \u00d7 6"], "6 x 6 is checked: %s" % checked)
    for name, key in (("Cancel", "Alt+C"), ("Resize", "Alt+R")):
        b = find(dialog, "push button", name)
        binding = b.queryAction().getKeyBinding(0) if b else ""
        check(b is not None and key in binding, "%s with its key %s: %r" % (name, key, binding))
drv.send("click rzfrm.szopt(1)", "click rzfrm.cb_ok")

# The drag puzzle's keyboard cursor: the screen reader's focus follows it to a tray slot.
pump()
events.clear()
for k in ("Down", "Down", "Down", "Down"):
    drv.key(k)
pump()
slots = [src.name for (t, src, d) in events
         if t.startswith("object:state-changed:focused") and d == 1 and src.getRoleName() == "list item"]
check("tray slot 1: empty" in slots, "the focus followed the cursor to the tray: %s" % slots)

# A solve: the result's status line says so.
for _ in range(40):
    if drv.state()["PuzzleOn"] != "-1":
        break
    drv.key("H")
pump()
status = find(app, "status bar")
check(status is not None and status.name.startswith("Solved!"),
      "the result's status line: %r" % (status.name if status else None))

# The library: the pictures by their files' names; the keyboard's selection is selected.
drv.send("click cb_lib")
pump()
lib = find(app, "dialog", "Picture Library")
items = find_all(lib, "list item") if lib else []
check([i.name for i in items] == ["TL_second.bmp", "TL_tiles.bmp"],
      "the library's items: %s" % [i.name for i in items])
drv.key("Right")
pump()
items = find_all(lib, "list item") if lib else []
selected = [i.name for i in items if states(i).contains(pyatspi.STATE_SELECTED)]
check(selected == ["TL_second.bmp"], "the first arrow selects the first picture: %s" % selected)
basket = find(lib, "image", "Delete") if lib else None
check(basket is not None, "the basket is named Delete")
drv.send("click libfrm.cb_cancel")
drv.p.stdin.close()
drv.p.wait(timeout=30)

# A message box of the real game: its title, text and button are read.
game = subprocess.Popen([game_bin])
gapp = app_of(game.pid)
load = find(gapp, "push button", "Open Saved Game")
check(load is not None, "the real game's Open Saved Game button")
box = None
if load:
    load.queryAction().doAction(0)
    end = time.time() + 10
    while box is None and time.time() < end:
        pump(0.2)
        for role in ("alert", "dialog"):
            box = box or find(gapp, role, "Load Saved Puzzle")
check(box is not None, "the message box is titled Load Saved Puzzle")
if box:
    texts = [o.name for o in find_all(box, "label")]
    check("No Saved Puzzle Found" in texts, "the message box's text: %s" % texts)
    ok = find(box, "push button")
    check(ok is not None and ok.name.replace("&", "") == "OK", "its button is named OK")
    if ok:
        ok.queryAction().doAction(0)
        pump()
game.terminate()
game.wait(timeout=30)

if failures:
    print("accessibility: %d checks failed" % len(failures))
    sys.exit(1)
print("accessibility: ok")
