#include "commands/dragkeys.h"

#include "core/play.h"
#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/access.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"
#include "window/reader.h"
#include "window/tlmain.h"

#include <algorithm>
#include <memory>

namespace {

// The outline's colour: a clear blue, seen on white and on black lines alike, and not the find
// help's red.
constexpr tk::Color CursorColor = tk::rgb(0, 128, 255);
constexpr int CursorWidth = 2;

struct Cursor {
    rules::Place at = rules::cell(0);
    bool shown = false;
    bool carrying = false;  // the keyboard picked the carried piece up
    bool boardMark = false; // the outline stands around the whole board: its focus, by Tab
};
Cursor cursor;

bool inDragPlay() {
    const auto& t = tilemod;
    return t.GameType == 'D' && !t.PicPath.empty() && t.PuzzleOn && !t.FindMode &&
           t.Board.size() > size_t(t.TileCount);
}

// The place clamped into the puzzle as it is now (the grid may have changed under it).
rules::Place clamped(rules::Place p) {
    const int n = tilemod.GridSize;
    if (p.where == rules::Where::Tray)
        return rules::slot(int16_t(std::clamp<int>(p.index, 0, n - 1)));
    return rules::cell(int16_t(std::clamp<int>(p.index, 0, n * n - 1)));
}

tk::Control& controlOf(tlmain& f, rules::Place p) {
    if (p.where == rules::Where::Tray) return f.tlpcs(p.index);
    return f.tlrz;
}

// A lightweight control leaves its place to be painted again when it goes.
void clearMark(tlmain& f) {
    if (!f.kbcursor) return;
    f.kbcursor->setVisible(false);
    f.kbcursor.reset();
}

void drawMark(tlmain& f) {
    const auto& t = tilemod;
    clearMark(f);
    cursor.boardMark = false;
    if (!cursor.shown) return;
    const rules::Place p = cursor.at;
    // A box of its own above the board or the slot, as the find help's marker is: it covers
    // the cell and the lines along its edges.
    if (p.where == rules::Where::Tray) {
        f.kbcursor = std::make_unique<tk::Shape>(f.tlpcs(p.index), "kbcursor");
        f.kbcursor->move(0, 0, t.TileW, t.TileH);
    } else {
        const int n = t.GridSize;
        f.kbcursor = std::make_unique<tk::Shape>(f.tlrz, "kbcursor");
        f.kbcursor->move(float(p.index % n * t.TileW), float(p.index / n * t.TileH),
                         float(t.TileW + 1), float(t.TileH + 1));
    }
    tk::Shape& m = *f.kbcursor;
    m.filled = false;
    m.bordered = true;
    m.borderColor = CursorColor;
    m.borderWidth = CursorWidth;
    m.setMouseTransparent(true);
    m.paintChanged();
}

// Where the carried piece floats over the cursor's place: a quarter of a cell in, so the
// cursor around the place stays in sight.
void offsetInPlace(float& x, float& y) {
    x = float(tilemod.TileW / 4);
    y = float(tilemod.TileH / 4);
}

void placeCarried(tlmain& f) {
    if (!cursor.carrying) return;
    const auto& t = tilemod;
    const tk::Control& c = controlOf(f, cursor.at);
    float x = 0, y = 0;
    offsetInPlace(x, y);
    if (cursor.at.where == rules::Where::Board) {
        const int n = t.GridSize;
        x += float(cursor.at.index % n * t.TileW);
        y += float(cursor.at.index / n * t.TileH);
    }
    f.tldrag.move(c.left() + x, c.top() + y);
}

// The next place from `p` in the arrow's direction, or `p` itself at an edge.
rules::Place step(rules::Place p, int key) {
    const int n = tilemod.GridSize;
    if (p.where == rules::Where::Tray) {
        const int s = p.index;
        if (key == tk::KeyLeft && s > 0) return rules::slot(int16_t(s - 1));
        if (key == tk::KeyRight && s < n - 1) return rules::slot(int16_t(s + 1));
        if (key == tk::KeyUp) return rules::cell(int16_t((n - 1) * n + s));
        return p;
    }
    const int col = p.index % n, row = p.index / n;
    if (key == tk::KeyLeft && col > 0) return rules::cell(int16_t(p.index - 1));
    if (key == tk::KeyRight && col < n - 1) return rules::cell(int16_t(p.index + 1));
    if (key == tk::KeyUp && row > 0) return rules::cell(int16_t(p.index - n));
    if (key == tk::KeyDown) {
        if (row < n - 1) return rules::cell(int16_t(p.index + n));
        return rules::slot(int16_t(col));
    }
    return p;
}

bool isArrow(int key) {
    return key == tk::KeyLeft || key == tk::KeyRight || key == tk::KeyUp || key == tk::KeyDown;
}

// A screen reader follows the cursor: the cell or slot it stands on takes its focus.
void tellReader(tlmain& f) {
    if (cursor.at.where == rules::Where::Tray)
        tk::access::focusItem(f.tlpcs(cursor.at.index));
    else
        tk::access::focusCell(f.tlrz, cursor.at.index);
}

void show(tlmain& f) {
    cursor.at = clamped(cursor.at);
    cursor.shown = true;
    drawMark(f);
    tellReader(f);
}

void pickUp(tlmain& f) {
    float x = 0, y = 0;
    offsetInPlace(x, y);
    const rules::Place p = cursor.at;
    if (p.where == rules::Where::Board) {
        const int n = tilemod.GridSize;
        x += float(p.index % n * tilemod.TileW);
        y += float(p.index / n * tilemod.TileH);
    }
    play::pickUp(f, p, x, y);
    cursor.carrying = play::dragging();
    drawMark(f); // the pick-up drew the cell anew
    if (cursor.carrying && f.reader) f.reader->pickedUp(p);
}

void drop(tlmain& f, rules::Place to) {
    cursor.carrying = false;
    play::dropOn(f, to);
    if (inDragPlay())
        drawMark(f);
    else
        dragkeys::reset(f);
}

} // namespace

namespace dragkeys {

bool carrying() { return cursor.carrying && play::dragging(); }
rules::Place place() { return cursor.at; }
bool shown() { return cursor.shown; }

bool key(tlmain& f, int keyCode, int shift) {
    if (cursor.carrying && !play::dragging()) cursor.carrying = false; // put back meanwhile
    if (carrying()) {
        // The keyboard's carry is its own idle state: its keys act, every other does nothing.
        if (tk::modalWaiting() || tk::doingEvents() || tk::InputBlock::active()) return true;
        if (shift != 0) return true;
        if (isArrow(keyCode)) {
            cursor.at = step(cursor.at, keyCode);
            drawMark(f);
            placeCarried(f);
            tellReader(f);
        } else if (keyCode == tk::KeySpace || keyCode == tk::KeyReturn) {
            drop(f, cursor.at);
        } else if (keyCode == tk::KeyEscape) {
            drop(f, rules::nowhere());
        }
        return true;
    }
    const bool pick = (keyCode == tk::KeySpace || keyCode == tk::KeyReturn) && f.tlrz.hasFocus();
    if (shift != 0 || !(isArrow(keyCode) || pick)) return false;
    // Space on the board of a sliding puzzle does nothing; in find mode the cursor waits.
    if (!inDragPlay()) return pick;
    if (!f.idle()) return true;
    f.tlrz.setFocus();
    if (!cursor.shown) {
        show(f);
        if (!pick) return true; // the first cursor key shows where the cursor stands
    } else if (!pick) {
        cursor.at = step(clamped(cursor.at), keyCode);
        drawMark(f);
        tellReader(f);
        return true;
    }
    pickUp(f);
    return true;
}

void commandGiven(tlmain& f) {
    if (carrying()) drop(f, rules::nowhere());
}

void tabbedIn(tlmain& f) {
    if (inDragPlay() && f.idle()) {
        if (!cursor.shown) show(f);
        return;
    }
    if (cursor.shown || !f.tlrz.shownOnScreen()) return;
    // Elsewhere the board shows it has the keyboard by the same outline around all of it.
    clearMark(f);
    f.kbcursor = std::make_unique<tk::Shape>(f.tlrz, "kbcursor");
    f.kbcursor->move(0, 0, f.tlrz.width(), f.tlrz.height());
    f.kbcursor->filled = false;
    f.kbcursor->borderColor = CursorColor;
    f.kbcursor->borderWidth = CursorWidth;
    f.kbcursor->setMouseTransparent(true);
    f.kbcursor->paintChanged();
    cursor.boardMark = true;
}

void focusLeft(tlmain& f) {
    if (!cursor.boardMark) return;
    cursor.boardMark = false;
    clearMark(f);
}

void mousePressed(tlmain& f) {
    if (carrying()) drop(f, rules::nowhere());
    cursor.carrying = false;
    cursor.shown = false;
    cursor.boardMark = false;
    clearMark(f);
}

namespace {

class CursorListener : public PlayListener {
public:
    explicit CursorListener(tlmain& f) : f_(f) {
        playModel().addListener(this, PlayModel::Order::Other);
    }
    ~CursorListener() override { playModel().removeListener(this); }
    void replaced(Why) override { reset(f_); }
    // A solve by any way in (a solve step, an undo's redo) leaves nothing to point at.
    void moved(const rules::Change& c, MoveBy) override {
        if (c.solved) reset(f_);
    }

private:
    tlmain& f_;
};

} // namespace

std::shared_ptr<void> listen(tlmain& f) { return std::make_shared<CursorListener>(f); }

void reset(tlmain& f) {
    cursor.at = rules::cell(0);
    cursor.shown = false;
    cursor.carrying = false;
    cursor.boardMark = false;
    clearMark(f);
}

} // namespace dragkeys

void tlmain::Form_MouseDown(int button, int shift, float x, float y) {
    recordPress(button, x, y);
    // A press on the board or the tray while the keyboard carries: the piece goes back first,
    // and the press then does what it does.
    if (!dragkeys::carrying()) return;
    dragkeys::mousePressed(*this);
    auto within = [&](const tk::Control& c) {
        return c.shownOnScreen() && c.left() <= x && x < c.left() + c.width() && c.top() <= y &&
               y < c.top() + c.height();
    };
    const tk::MouseArgs a{button, shift, 0, 0};
    auto pass = [&](tk::Control& c) {
        tk::MouseArgs local = a;
        local.x = x - c.left();
        local.y = y - c.top();
        if (c.MouseDown) c.MouseDown(local);
    };
    if (within(tlrz)) return pass(tlrz);
    for (int i = 0; i < tilemod.GridSize && i < TraySlots; ++i)
        if (within(tlpcs(i))) return pass(tlpcs(i));
}
