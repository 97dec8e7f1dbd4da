#include "core/tilemod.h"
#include "window/design.h"
#include "window/tlmain.h"

void tlmain::cb_full_Click() {
    const auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn || t.FindMode) return;
    lblmsg.setVisible(true);
    fr_cmd.setVisible(false);
    tlrz.setVisible(false);
    for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(false);
    tlrz_s.setVisible(true);
    tlframe_border.setFillColor(design::FrameCyan);
}

void tlmain::tlrz_s_Click() {
    const auto& t = tilemod;
    lblmsg.setVisible(false);
    fr_cmd.setVisible(true);
    tlrz.setVisible(true);
    if (t.GameType == 'D')
        for (int i = 0; i < TraySlots; ++i)
            if (i < t.GridSize) tlpcs(i).setVisible(true);
    tlrz_s.setVisible(false);
    // The frame's own outline colour is its normal fill.
    tlframe_border.setFillColor(tlframe_border.borderColor);
}
