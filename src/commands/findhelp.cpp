#include "commands/findhelp.h"

#include "core/play.h"
#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "window/tlmain.h"

namespace {

constexpr int FirstShowMs = 600;
constexpr int BlinkMs = 300;
constexpr int Blinks = 4;

std::function<void(int)> waitHook;

void showFor(int ms) {
    tk::doEvents();
    if (waitHook) waitHook(ms);
    tk::sleepMs(ms);
}

} // namespace

namespace findhelp {
void setWaitHook(std::function<void(int ms)> hook) { waitHook = std::move(hook); }
} // namespace findhelp

void tlmain::cb_help_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn) return;
    // A question while a piece is carried would leave the drop unanswerable.
    if (play::dragging()) return;
    if (!t.FindMode) {
        t.FindMode = true;
        tk::Screen::setMouseIcon(cb_help.dragIcon);
        tk::Screen::setMousePointer(tk::PointerCustom);
    } else {
        t.FindMode = false;
        tk::Screen::setMousePointer(tk::PointerDefault);
    }
}

void tlmain::HelpOn(int16_t pos, int16_t src) {
    auto& t = tilemod;
    t.FindMode = false;
    tk::Screen::setMousePointer(tk::PointerDefault);
    hlpfr_pcs.move(hlpfr_pcs.left(), hlpfr_pcs.top(), hlpfr_rz.width(), hlpfr_rz.height());

    tk::Shape* marker;
    int16_t x1, y1;
    if (src != 0) {
        if (pos < 0 || pos >= TraySlots || t.Tray[size_t(pos)].HomePos < 0) return;
        marker = &hlpfr_pcs;
        x1 = tk::roundEven16(tlpcs(pos).left() - 1);
        y1 = tk::roundEven16(tlpcs(pos).top() - 1);
        Find_XY(t.Tray[size_t(pos)].HomePos);
    } else {
        if (!t.IsPlayingPos(pos)) return;
        if (t.GameType == 'S' && pos == t.BlankPos) return;
        if (t.Board[size_t(pos)].HomePos < 0) return;
        marker = &hlpfr_rz;
        Find_XY(pos);
        x1 = t.FoundX;
        y1 = t.FoundY;
        Find_XY(t.Board[size_t(pos)].HomePos);
    }
    const int16_t hx = t.FoundX, hy = t.FoundY;

    marker->move(x1, y1);
    marker->setVisible(true);
    showFor(FirstShowMs);
    hlpfr_rz.move(hx, hy);
    marker->setVisible(false);
    for (int i = 0; i < Blinks; ++i) {
        hlpfr_rz.setVisible(true);
        showFor(BlinkMs);
        hlpfr_rz.setVisible(false);
        showFor(BlinkMs);
    }
}
