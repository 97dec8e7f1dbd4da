#include "window/layout.h"

#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

#include <algorithm>
#include <cmath>

using tk::roundEven;

namespace layout {

Result compute(const Input& in) {
    Result r{};
    const int16_t n = in.gridSize;
    r.tileW = int16_t(roundEven(in.boardW) / n);
    r.tileH = int16_t(roundEven(in.boardH) / n);
    r.boardW = r.tileW * n + 1;
    r.boardH = r.tileH * n + 1;

    const float bw = float(r.boardW), bh = float(r.boardH);
    const float ch = in.cmdH;
    int frameTop;
    if (in.gameType == 'D') {
        const float need = bh + ch + 17 + r.tileH + 4;
        frameTop = need > in.clientH ? roundEven(ch + 2)
                                     : roundEven(ch) + roundEven(in.clientH - need - ch) / 2;
        // Centred in a space of less than the bar's height, the frame would go under the bar.
        frameTop = std::max(frameTop, roundEven(ch + 2));
    } else {
        frameTop = roundEven(in.clientH) / 2 - roundEven(bh + 8) / 2;
    }
    r.frameMain = {roundEven(in.clientW) / 2 - roundEven(bw + 8) / 2, frameTop, r.boardW + 17,
                   r.boardH + 17};
    r.frameBorder = {r.frameMain.left + 2, r.frameMain.top + 2, r.frameMain.width - 4,
                     r.frameMain.height - 4};
    r.frameInner = {r.frameBorder.left + 4, r.frameBorder.top + 4, r.frameBorder.width - 8,
                    r.frameBorder.height - 8};
    r.boardLeft = r.frameMain.left + 8;
    r.boardTop = r.frameMain.top + 8;

    r.cmdLeft = roundEven(in.clientW) / 2 - roundEven(in.cmdW) / 2;
    r.msgLeft = r.cmdLeft - 1;
    r.msgTop = -1; // the bar's top is always 0
    const float right = float(r.cmdLeft) + in.cmdW;
    r.logoLeft =
        roundEven(right + float(roundEven(in.clientW - right) / 2 - roundEven(in.logoW) / 2));
    r.logoTop = 0;

    int b = r.frameMain.top + r.frameMain.height + 2;
    if (float(r.tileH + b) < in.clientH)
        b = b + (roundEven(in.clientH - float(b)) / 2 - r.tileH / 2);
    r.trayTop = b;
    r.trayGap = n > 1 ? roundEven(float(r.frameMain.width - r.tileW * n)) / (n - 1) : 0;
    int x = r.frameMain.left;
    for (int i = 0; i < n && i < 11; ++i) {
        r.slotLeft[size_t(i)] = x;
        x += r.tileW + r.trayGap;
    }
    return r;
}

Size trayFit(const Input& in) {
    auto rowInside = [&](float w, float h) {
        Input k = in;
        k.boardW = w;
        k.boardH = h;
        const Result r = compute(k);
        return float(r.trayTop + r.tileH) <= in.clientH;
    };
    if (in.gameType != 'D' || rowInside(in.boardW, in.boardH)) return {in.boardW, in.boardH};
    for (int h = int(std::floor(in.boardH)); h >= 1; --h) {
        const float w = in.boardW * float(h) / in.boardH;
        if (rowInside(w, float(h))) return {w, float(h)};
    }
    return {in.boardW, in.boardH}; // a client area too small for any row
}

} // namespace layout

void tlmain::ScrResize() {
    auto& t = tilemod;
    for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->setVisible(false);

    const layout::Result r =
        layout::compute({tlrz.width(), tlrz.height(), t.GridSize, t.GameType, scaleWidth(),
                         scaleHeight(), fr_cmd.width(), fr_cmd.height(), lbllogo.width()});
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
    lblmsg.move(fr_cmd.left() - 1, fr_cmd.top() - 1);
    lbllogo.move(r.logoLeft, 0);
    imglogo.move(1, 0);

    for (int i = 0; i < t.GridSize; ++i) {
        tk::PictureBox& slot = tlpcs(i);
        slot.move(r.slotLeft[size_t(i)], r.trayTop, t.TileW, t.TileH);
        slot.clearPicture();
        slot.outline(0, 0, t.TileW - 1, t.TileH - 1, t.GridColor);
    }
    if (t.GameType == 'D')
        for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(i < t.GridSize);
}
