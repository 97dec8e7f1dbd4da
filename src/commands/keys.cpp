// The keyboard: arrows slide in type "S", shortcuts press the command buttons, Escape closes the
// full image and the help panel, Ctrl+Z and Ctrl+Shift+Z (Ctrl+Y) undo and redo, H plays the
// next move of a solution. None acts unless the game is idle.
#include "commands/dragkeys.h"
#include "commands/solving.h"
#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/solver.h"
#include "core/tilemod.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/form.h"
#include "window/progress.h"
#include "window/tlmain.h"

#include <chrono>
#include <optional>

namespace {

struct Shortcut {
    int key;
    int shift;
    tk::CommandButton tlmain::*button;
};
constexpr int Ctrl = tk::CtrlKey;
const Shortcut shortcuts[] = {
    {'O', Ctrl, &tlmain::cb_new},        {'L', Ctrl, &tlmain::cb_lib},
    {'S', Ctrl, &tlmain::cb_save},       {'R', Ctrl, &tlmain::cb_load},
    {'N', Ctrl, &tlmain::cb_scramble},   {'T', Ctrl, &tlmain::cb_type},
    {'G', Ctrl, &tlmain::cb_grid},       {'D', Ctrl, &tlmain::cb_resize},
    {'V', 0, &tlmain::cb_full},          {'F', 0, &tlmain::cb_help},
    {tk::KeyF1, 0, &tlmain::cb_helpdoc}, {'M', Ctrl, &tlmain::cb_min},
    {'Q', Ctrl, &tlmain::cb_exit},
};

// Ctrl with =, + or keypad + zooms in (+1), with - or keypad - out (-1), with 0 or keypad 0 back
// to the screen's own ratio.
constexpr int NoZoom = 2;
int zoomDirection(int key, int shift) {
    if (shift == Ctrl && (key == tk::KeyOemPlus || key == tk::KeyAdd)) return 1;
    if (shift == (Ctrl | tk::ShiftKey) && key == tk::KeyOemPlus) return 1;
    if (shift == Ctrl && (key == tk::KeyOemMinus || key == tk::KeySubtract)) return -1;
    if (shift == Ctrl && (key == '0' || key == tk::KeyNumpad0)) return 0;
    return NoZoom;
}

bool isArrow(int key) {
    return key == tk::KeyLeft || key == tk::KeyRight || key == tk::KeyUp || key == tk::KeyDown;
}

// No modal form or message box waits, no procedure is letting events run (the walk, the
// find-help animation, a search), and no piece is carried.
bool quiet() {
    return !tk::modalWaiting() && !tk::doingEvents() && !tk::InputBlock::active() &&
           !play::dragging();
}

bool inPlay() {
    const auto& t = tilemod;
    return !t.PicPath.empty() && t.PuzzleOn && !t.FindMode && t.Board.size() > size_t(t.TileCount);
}

// Plays the solve step the service hands out, as soon as it has one. Until then the window's one
// deadline timer looks again at the step's next deadline, and whatever the service learns
// before comes through solving::onLearnt. Input is taken all the while.
void awaitStep() {
    // The service's news and the deadline timer may come after the window has gone.
    if (!mainExists()) return;
    tlmain& f = theMain();
    auto& service = solving::service();
    if (const auto step = service.poll()) {
        auto& t = tilemod;
        if (f.idle() && inPlay() && t.GameType == 'S') {
            t.DragIndex = -1;
            playModel().apply(rules::slide(t, step->click), MoveBy::Help, tk::nowMs());
        } else {
            service.giveUp();
        }
    }
    const auto at = service.deadline();
    if (!at) {
        f.stepDeadline.stop();
        return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*at - std::chrono::steady_clock::now());
    f.stepDeadline.start(int(left.count()), awaitStep);
}

} // namespace

std::string tlmain::keyOf(const tk::CommandButton& b) {
    for (const Shortcut& s : shortcuts) {
        if (&(this->*(s.button)) != &b) continue;
        std::string text;
        if (s.shift & Ctrl) text += "Ctrl+";
        if (s.shift & tk::ShiftKey) text += "Shift+";
        if (s.shift & tk::AltKey) text += "Alt+";
        if (s.key >= tk::KeyF1 && s.key < tk::KeyF1 + 12)
            return text + "F" + std::to_string(s.key - tk::KeyF1 + 1);
        return text + char(s.key);
    }
    return {};
}

std::shared_ptr<void> tlmain::listenForSteps() { return solving::onLearnt(awaitStep); }

bool tlmain::idle() const { return quiet() && !hlpdoc.visible() && !tlrz_s.visible(); }

bool tlmain::Form_KeyDown(int keyCode, int shift) {
    if (dragkeys::key(*this, keyCode, shift)) return true;
    if (keyCode == tk::KeyEscape && shift == 0) {
        playModel().giveUp();
        // As a click on the panel or the picture that stands in for the board.
        if (quiet() && hlpdoc.visible())
            hlpdoc_Click();
        else if (quiet() && tlrz_s.visible())
            tlrz_s_Click();
        return true;
    }
    const Shortcut* shortcut = nullptr;
    for (const Shortcut& s : shortcuts)
        if (s.key == keyCode && s.shift == shift) shortcut = &s;
    const bool undo = keyCode == 'Z' && shift == Ctrl;
    const bool redo =
        (keyCode == 'Z' && shift == (Ctrl | tk::ShiftKey)) || (keyCode == 'Y' && shift == Ctrl);
    const bool step = keyCode == 'H' && shift == 0;
    const bool full = keyCode == 'N' && shift == (Ctrl | tk::ShiftKey);
    const bool stats = keyCode == 'I' && shift == Ctrl;
    const bool arrow = isArrow(keyCode) && shift == 0;
    const int zoom = zoomDirection(keyCode, shift);
    if (!shortcut && !undo && !redo && !step && !arrow && !full && !stats && zoom == NoZoom)
        return false;
    if (!idle()) return true;

    if (shortcut) {
        playModel().giveUp();
        tk::CommandButton& b = this->*(shortcut->button);
        if (b.Click && b.enabled()) b.Click();
    } else if (undo) {
        undoMove();
    } else if (redo) {
        redoMove();
    } else if (step) {
        solveStep();
    } else if (full) {
        playModel().giveUp();
        fullShuffleKey();
    } else if (stats) {
        playModel().giveUp();
        if (!tilemod.FindMode) showStatistics();
    } else if (zoom != NoZoom) {
        zoomKey(zoom);
    } else {
        keyArrow(keyCode);
    }
    return true;
}

void tlmain::keyArrow(int keyCode) {
    const auto& t = tilemod;
    if (!inPlay() || t.GameType != 'S') return;
    const int n = t.GridSize, col = t.BlankPos % n, row = t.BlankPos / n;
    // The piece on the far side of the blank moves in the arrow's direction.
    int c = col, r = row;
    if (keyCode == tk::KeyLeft) ++c;
    if (keyCode == tk::KeyRight) --c;
    if (keyCode == tk::KeyUp) ++r;
    if (keyCode == tk::KeyDown) --r;
    if (c < 0 || c >= n || r < 0 || r >= n) return;
    // A click at the middle of that piece, through the click's own handler.
    tlrz_MouseDown(tk::LeftButton, 0, float(c * t.TileW + t.TileW / 2),
                   float(r * t.TileH + t.TileH / 2));
}

void tlmain::carryFrom(rules::Place from) {
    // The piece is not lifted into view: the drop follows at once.
    liftPiece(from);
}

void tlmain::undoMove() {
    auto& t = tilemod;
    if (!inPlay()) return;
    const rules::Change* c = playModel().history().lastDone();
    if (!c) return;
    // The piece dropped lies at `to` and goes back from there.
    if (c->move == rules::Move::Drop) carryFrom(c->to);
    playModel().apply(rules::revert(t, *c), MoveBy::Undo, tk::nowMs());
}

void tlmain::redoMove() {
    auto& t = tilemod;
    if (!inPlay()) return;
    const rules::Change* c = playModel().history().lastUndone();
    if (!c) return;
    // A copy: the history moves on as the move is taken in.
    const rules::Change redo = *c;
    if (redo.move == rules::Move::Slide) {
        playModel().apply(rules::slide(t, redo.from.index), MoveBy::Redo, tk::nowMs());
    } else {
        carryFrom(redo.from);
        playModel().apply(rules::drop(t, redo.from, redo.to), MoveBy::Redo, tk::nowMs());
    }
}

void tlmain::solveStep() {
    auto& t = tilemod;
    if (!inPlay()) return;
    const int n = t.GridSize;
    if (t.GameType != 'S') {
        std::vector<int16_t> board(static_cast<size_t>(t.TileCount)), tray(TraySlots);
        for (int16_t p = 0; p < t.TileCount; ++p) board[size_t(p)] = t.Board[size_t(p)].HomePos;
        for (int i = 0; i < TraySlots; ++i) tray[size_t(i)] = t.Tray[size_t(i)].HomePos;
        const auto s = solver::dragStep(board, tray, n);
        if (!s) return;
        const rules::Place from = s->fromTray ? rules::slot(s->from) : rules::cell(s->from);
        carryFrom(from);
        playModel().apply(rules::drop(t, from, rules::cell(s->to)), MoveBy::Help, tk::nowMs());
        return;
    }

    // The search runs on the service's threads; the step is played when it comes. A second H
    // while one waits adds nothing.
    auto& service = solving::service();
    if (service.waiting()) return;
    service.requestStep();
    awaitStep();
    progress->refresh(); // the searching mark
}
