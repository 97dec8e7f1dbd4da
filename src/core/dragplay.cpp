#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "toolkit/platform/system.h"
#include "window/progress.h"
#include "window/tlmain.h"

namespace {

rules::Place origin() {
    const auto& t = tilemod;
    return t.DragFrom == "tlrz" ? rules::cell(t.DragIndex) : rules::slot(t.DragIndex);
}

void startCarrying(tlmain& f, rules::Place from, float x, float y) {
    auto& t = tilemod;
    f.paintPickUp(from, x, y);
    t.DragFrom = from.where == rules::Where::Board ? "tlrz" : "pcs";
    t.DragIndex = from.index;
    t.DragPiece = rules::at(t, from).HomePos;
}

// Ends the drag and says whether its origin still holds the carried piece.
bool stopCarrying(tlmain& f, rules::Place& from) {
    auto& t = tilemod;
    from = origin();
    t.DragIndex = -1;
    f.tlrz.setEnabled(true);
    f.tldrag.setVisible(false);
    // Every slot: the grid may have shrunk since the pick-up, and a slot left disabled would
    // refuse the player when a larger grid shows it again.
    for (int i = 0; i < TraySlots; ++i) f.tlpcs(i).setEnabled(true);
    return t.PuzzleOn && rules::holds(t, from, t.DragPiece);
}

void drop(rules::Place from, rules::Place to) {
    playModel().apply(rules::drop(tilemod, from, to), MoveBy::Player, tk::nowMs());
}

} // namespace

namespace play {

bool dragging() { return tilemod.DragIndex >= 0; }

void putBack(tlmain& f) {
    if (!dragging()) return;
    rules::Place from;
    if (stopCarrying(f, from)) drop(from, rules::nowhere());
}

void pickUp(tlmain& f, const rules::Place& from, float x, float y) {
    if (dragging() || !rules::canPickUp(tilemod, from)) return;
    startCarrying(f, from, x, y);
}

void dropOn(tlmain& f, const rules::Place& to) {
    if (!dragging()) return;
    rules::Place from;
    if (stopCarrying(f, from)) drop(from, to);
}

} // namespace play

void tlmain::tlpcs_MouseDown(int16_t Index, int, int, float x, float y) {
    auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn) return;
    if (t.FindMode) {
        HelpOn(Index, 1);
        return;
    }
    if (t.GameType != 'D' || play::dragging() || !rules::canPickUp(t, rules::slot(Index))) return;
    startCarrying(*this, rules::slot(Index), x, y);
}

void tlmain::boardPickUp(int16_t cell, float x, float y) {
    if (play::dragging() || !rules::canPickUp(tilemod, rules::cell(cell))) return;
    startCarrying(*this, rules::cell(cell), x, y);
}

void tlmain::recordPress(int button, float x, float y) {
    // The margins take no click but on the record, which opens the statistics.
    recordPressed_ = button == tk::LeftButton && !play::dragging() && idle() && !tilemod.FindMode &&
                     progress->onRecord(x, y);
}

void tlmain::Form_MouseMove(int, int, float x, float y) {
    if (play::dragging()) tldrag.move(x - 4, y - 4);
}

void tlmain::Form_MouseUp(int, int, float x, float y) {
    auto& t = tilemod;
    // A carried piece's release is always its drop; a click on the record is one only without.
    const bool recordClick = recordPressed_ && progress->onRecord(x, y);
    recordPressed_ = false;
    if (recordClick && !play::dragging() && idle() && !t.FindMode) {
        showStatistics();
        return;
    }
    if (t.FindMode || !play::dragging()) return;
    rules::Place from;
    if (!stopCarrying(*this, from)) return;

    t.FoundX = tk::roundEven16(x - 4);
    t.FoundY = tk::roundEven16(y - 4);
    auto hit = [&](const tk::Control& c) {
        return c.left() <= t.FoundX && t.FoundX < c.left() + c.width() && c.top() <= t.FoundY &&
               t.FoundY < c.top() + c.height();
    };
    rules::Place to = rules::nowhere();
    if (hit(tlrz)) {
        t.FoundX = tk::roundEven16(t.FoundX - tlrz.left());
        t.FoundY = tk::roundEven16(t.FoundY - tlrz.top());
        // The board's last pixel column and row are in no cell: that drop lands nowhere.
        if (play::onGrid(t.FoundX, t.FoundY)) {
            FindPos(t.FoundX, t.FoundY);
            to = rules::cell(t.FoundPos);
        }
    } else {
        for (int16_t i = 0; i < t.GridSize && to == rules::nowhere(); ++i)
            if (hit(tlpcs(i))) to = rules::slot(i);
    }
    drop(from, to);
}
