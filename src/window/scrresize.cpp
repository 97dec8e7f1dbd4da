/*
 * Fits the controls around the board: layout::compute turns the board's present size into cell,
 * frame and tray measures, which are then applied. That size is both input and output, so a wanted
 * size must be on tlrz beforehand. Tray slots end up framed but empty, and FrmRzMove refills them
 * in a drag puzzle.
 */
#include "core/tilemod.h"
#include "window/layout.h"
#include "window/tlmain.h"

void tlmain::ScrResize() {
    auto& t = tilemod;
    hideFrameBars();

    const layout::Result r = layout::compute(layoutInput(tlrz.width(), tlrz.height()));
    t.TileW = r.tileW;
    t.TileH = r.tileH;
    tlblank.move(tlblank.left(), tlblank.top(), t.TileW, t.TileH);
    tldrag.move(tldrag.left(), tldrag.top(), t.TileW + 1, t.TileH + 1);
    hlpfr_rz.move(hlpfr_rz.left(), hlpfr_rz.top(), t.TileW + 2, t.TileH + 2);
    hlpfr_rz.zOrder(0);
    hlpfr_pcs.move(hlpfr_pcs.left(), hlpfr_pcs.top(), hlpfr_rz.width(), hlpfr_rz.height());
    hlpfr_pcs.zOrder(0);
    tlrz.setWidth(float(r.boardW));
    tlrz.setHeight(float(r.boardH));

    auto place = [](tk::Shape& s, const layout::Rect& rc) {
        s.move(rc.left, rc.top, rc.width, rc.height);
    };
    place(tlframe_main, r.frameMain);
    place(tlframe_border, r.frameBorder);
    place(tlframe_inner, r.frameInner);
    tlrz.move(r.boardLeft, r.boardTop);
    tlrz_s.move(r.boardLeft, r.boardTop);
    for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->zOrder(0);

    fr_cmd.setLeft(r.cmdLeft);
    // Reads fr_cmd's position back, so the bar has to be moved first.
    lblmsg.move(fr_cmd.left() - 1, fr_cmd.top() - 1);
    lbllogo.move(r.logoLeft, 0);
    imglogo.move(1, 0);

    for (int i = 0; i < t.GridSize; ++i) {
        tk::PictureBox& slot = tlpcs(i);
        slot.move(r.slotLeft[size_t(i)], r.trayTop, t.TileW, t.TileH);
        slot.clearPicture();
        frameSlot(i);
    }
    // With a drag grid of 4, slots 0 to 3 show and the rest hide.
    if (t.GameType == 'D')
        for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(i < t.GridSize);
}
