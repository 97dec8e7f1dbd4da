/*
 * Works from the board outwards: whole-pixel cells first, then the frame around them, the command
 * bar and logo, and last the tray row under the frame. trayFit runs the same computation on trial
 * boards, so its answer agrees with the final layout.
 */
#include "window/layout.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

using num::roundEven;

namespace layout {

Result compute(const Input& in) {
    Result r{};
    const int16_t n = in.gridSize;
    // Integer division drops the remainder, and gridSize must not be 0. A board 520 wide gives 74
    // and a trimmed 519 at 7 cells, but 65 and 521 at 8.
    r.tileW = int16_t(roundEven(in.boardW) / n);
    r.tileH = int16_t(roundEven(in.boardH) / n);
    r.boardW = r.tileW * n + 1;
    r.boardH = r.tileH * n + 1;

    const float bw = float(r.boardW), bh = float(r.boardH);
    const float ch = in.cmdH;
    int frameTop;
    if (in.gameType == 'D') {
        // With clientH 700, a bar of 24, a trimmed board of 391 and tiles of 65, need is 501 and
        // the frame's top is 24 + 175 / 2 = 111.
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
    // The frame is always 18 wider than the tiles together, so 6 slots get gaps of 18 / 5 = 3. A
    // single slot has no gap, which also avoids dividing by zero.
    r.trayGap = n > 1 ? roundEven(float(r.frameMain.width - r.tileW * n)) / (n - 1) : 0;
    int x = r.frameMain.left;
    // slotLeft holds 11 entries; those from n on stay 0.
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
    // Heights fall one pixel at a time, so the first that fits is the largest whole one.
    for (int h = int(std::floor(in.boardH)); h >= 1; --h) {
        const float w = in.boardW * float(h) / in.boardH;
        if (rowInside(w, float(h))) return {w, float(h)};
    }
    return {in.boardW, in.boardH}; // a client area too small for any row
}

} // namespace layout
