#include "core/tilemod.h"
#include "window/tlmain.h"
#include "window/tlmin.h"

tlmin::tlmin(tlmain& main) : Form("tlmin", Proxy, 240, 1), main_(main) { setCaption("Zolta"); }

void tlmin::Form_Resize() {
    if (windowState() != tk::StateNormal) return;
    if (tilemod.MinState == 1) {
        tilemod.MinState = 2; // raised by showing the proxy, before it is minimised
        return;
    }
    main_.show(); // the player restored the proxy; the main window's activation does the rest
}

void tlmin::Form_CloseBox() {
    if (tilemod.MinState == 2)
        main_.show();
    else
        unload();
}

void tlmain::Form_Activate() {
    auto& t = tilemod;
    if (t.MinState <= 1) return;
    t.MinState = -1;
    if (minForm) minForm->unload();
    FrmRzMove();
    // The layout leaves the tray slots empty; the loose pieces of a drag puzzle go back in.
    if (t.GameType == 'D' && t.PuzzleOn) {
        for (int i = 0; i < t.GridSize && i < TraySlots; ++i) {
            const TileRec& r = t.Tray[size_t(i)];
            tk::PictureBox& slot = tlpcs(i);
            if (r.HomePos >= 0)
                tk::BitBlt(slot, 0, 0, t.TileW, t.TileH, tlrz_s, r.SrcX, r.SrcY);
            else
                tk::BitBlt(slot, 0, 0, t.TileW, t.TileH, tlblank, 0, 0);
            slot.outline(0, 0, t.TileW - 1, t.TileH - 1, t.GridColor);
        }
    }
}

void tlmain::cb_min_Click() {
    if (tilemod.FindMode) return;
    tilemod.MinState = 1;
    // A fresh proxy each time, so nothing of the last minimise lingers in it.
    minForm = std::make_unique<tlmin>(*this);
    minForm->load();
    minForm->setIcon(icon());
    hide();
    minForm->show();
    minForm->setWindowState(tk::StateMinimized);
}
