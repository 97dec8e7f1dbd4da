#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "toolkit/platform/screen.h"
#include "window/progress.h"
#include "window/tlmain.h"

void tlmain::FrmRzMove() {
    auto& t = tilemod;
    setWidth(806 * tk::Screen::twipsPerPixelX());
    setHeight(606 * tk::Screen::twipsPerPixelY());
    ScrResize();
    // The layout leaves the tray slots empty, and it runs on every resize notification, a
    // window manager's minimise and restore included: the loose pieces of a drag puzzle go back
    // in. A slot whose piece is being carried stays empty.
    if (t.GameType == 'D' && t.PuzzleOn) {
        for (int i = 0; i < t.GridSize && i < TraySlots; ++i) {
            if (t.DragIndex == i && t.DragFrom == "pcs") continue;
            drawTraySlot(i);
        }
    }
    const int ww = tk::roundEven(width()), wh = tk::roundEven(height());
    if (centredInAvailableArea()) {
        const int al = tk::roundEven(tk::Screen::availableLeft());
        const int at = tk::roundEven(tk::Screen::availableTop());
        const int aw = tk::roundEven(tk::Screen::availableWidth());
        const int ah = tk::roundEven(tk::Screen::availableHeight());
        move(float(al + aw / 2 - ww / 2), float(at + ah / 2 - wh / 2));
        return;
    }
    const int sw = tk::roundEven(tk::Screen::width()), sh = tk::roundEven(tk::Screen::height());
    move(float(sw / 2 - ww / 2), float(sh / 2 - wh / 2));
}

void tlmain::Form_Resize() {
    // Minimised by the window manager as by the game's own button: the clock holds.
    if (progress) progress->setAway(windowState() == tk::StateMinimized || tilemod.MinState >= 1);
    if (windowState() != tk::StateMinimized) FrmRzMove();
}

void tlmain::drawTraySlot(int i) {
    const auto& t = tilemod;
    const TileRec& r = t.Tray[size_t(i)];
    tk::PictureBox& slot = tlpcs(i);
    if (r.HomePos >= 0)
        tk::BitBlt(slot, 0, 0, t.TileW, t.TileH, tlrz_s, r.SrcX, r.SrcY);
    else
        tk::BitBlt(slot, 0, 0, t.TileW, t.TileH, tlblank, 0, 0);
    frameSlot(i);
}
