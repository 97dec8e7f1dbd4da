#include "core/tilemod.h"
#include "window/design.h"
#include "window/tlmain.h"

void tlmain::cb_full_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    const auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn || t.FindMode) return;
    lblmsg.setVisible(true);
    setPlayViewShown(false);
    tlrz_s.setVisible(true);
    tlframe_border.setFillColor(design::FrameCyan);
}

void tlmain::tlrz_s_Click() {
    lblmsg.setVisible(false);
    setPlayViewShown(true);
    tlrz_s.setVisible(false);
    // The frame's own outline colour is its normal fill.
    tlframe_border.setFillColor(tlframe_border.borderColor);
}
