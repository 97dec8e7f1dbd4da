#include "window/layout.h"

#include <gtest/gtest.h>

namespace {

layout::Input firstLayout(char type, int16_t grid = 6, float bw = 520, float bh = 390) {
    return {bw, bh, grid, type, 800, 600, 353, 24, 132};
}

TEST(Layout, FirstLayoutSliding) {
    const auto r = layout::compute(firstLayout('S'));
    EXPECT_EQ(r.tileW, 86);
    EXPECT_EQ(r.tileH, 65);
    EXPECT_EQ(r.boardW, 517);
    EXPECT_EQ(r.boardH, 391);
    EXPECT_EQ(r.frameMain, (layout::Rect{138, 101, 534, 408}));
    EXPECT_EQ(r.frameBorder, (layout::Rect{140, 103, 530, 404}));
    EXPECT_EQ(r.frameInner, (layout::Rect{144, 107, 522, 396}));
    EXPECT_EQ(r.boardLeft, 146);
    EXPECT_EQ(r.boardTop, 109);
    EXPECT_EQ(r.cmdLeft, 224);
    EXPECT_EQ(r.msgLeft, 223);
    EXPECT_EQ(r.logoLeft, 622);
    EXPECT_EQ(r.trayTop, 523);
    const int lefts[] = {138, 227, 316, 405, 494, 583};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.slotLeft[size_t(i)], lefts[i]) << i;
}

TEST(Layout, FirstLayoutDrag) {
    const auto r = layout::compute(firstLayout('D'));
    EXPECT_EQ(r.frameMain.left, 138);
    EXPECT_EQ(r.frameMain.top, 61);
    EXPECT_EQ(r.boardLeft, 146);
    EXPECT_EQ(r.boardTop, 69);
    EXPECT_EQ(r.trayTop, 503);
}

TEST(Layout, DragBoardTooTallSitsUnderTheCommandBar) {
    // 520 x 520 would not fit with the tray: the frame goes 2 pixels below the bar.
    const auto r = layout::compute(firstLayout('D', 6, 520, 520));
    EXPECT_EQ(r.frameMain.top, 26);
}

// A drag layout whose tray row would leave the client area gets a smaller board of the same
// proportions: the largest whose whole row lies inside, the frame still below the bar.
TEST(Layout, ATrayRowPastTheWindowShrinksTheBoard) {
    const auto fitted = layout::trayFit(firstLayout('D', 2));
    EXPECT_FLOAT_EQ(fitted.w, 492);
    EXPECT_FLOAT_EQ(fitted.h, 369);
    const auto r = layout::compute(firstLayout('D', 2, fitted.w, fitted.h));
    EXPECT_EQ(r.boardW, 493);
    EXPECT_EQ(r.boardH, 369);
    EXPECT_EQ(r.frameMain.top, 26);
    EXPECT_LE(r.trayTop + r.tileH, 600);
    // One pixel taller and the row would leave the window again.
    const auto taller = layout::compute(
        firstLayout('D', 2, fitted.w * 371 / 369, 371)); // the next height with taller cells
    EXPECT_GT(taller.trayTop + taller.tileH, 600);
}

// Every layout whose row already fits keeps its fitted board, and no board is left with its row
// outside the window or its frame under the command bar.
TEST(Layout, OnlyALayoutWhoseRowCannotFitChanges) {
    const struct {
        float w, h;
    } fits[] = {{520, 390}, {234, 390}, {520, 130}, {390, 390}, {520, 367.7f}, {520, 26}};
    for (const auto& fit : fits)
        for (char type : {'S', 'D'})
            for (int16_t n = 2; n <= 11; ++n) {
                const layout::Input in = firstLayout(type, n, fit.w, fit.h);
                const auto before = layout::compute(in);
                const bool rowFits = before.trayTop + before.tileH <= 600;
                const auto got = layout::trayFit(in);
                const auto r = layout::compute(firstLayout(type, n, got.w, got.h));
                SCOPED_TRACE(testing::Message()
                             << fit.w << " x " << fit.h << " " << type << " " << n << "x" << n);
                if (type == 'S' || rowFits) {
                    EXPECT_EQ(got, (layout::Size{fit.w, fit.h}));
                } else {
                    EXPECT_LT(got.h, fit.h);
                    EXPECT_NEAR(got.w / got.h, fit.w / fit.h, 0.01);
                }
                if (type == 'D') {
                    EXPECT_LE(r.trayTop + r.tileH, 600);
                    EXPECT_GE(r.frameMain.top, 26);
                }
            }
}

TEST(Layout, TrayGapsByGridSize) {
    const int gaps[] = {18, 9, 6, 4, 3, 3, 2, 2, 2, 1};
    for (int16_t n = 2; n <= 11; ++n) {
        const auto r = layout::compute(firstLayout('D', n));
        EXPECT_EQ(r.trayGap, gaps[n - 2]) << "grid " << n;
        // The row starts at the frame's left edge and never passes its right edge.
        EXPECT_EQ(r.slotLeft[0], r.frameMain.left);
        EXPECT_LE(r.slotLeft[size_t(n - 1)] + r.tileW, r.frameMain.left + r.frameMain.width);
    }
}

TEST(Layout, ChangingGridSizeNeverGrowsTheBoard) {
    const auto six = layout::compute(firstLayout('S'));
    const auto seven = layout::compute(firstLayout('S', 7, float(six.boardW), float(six.boardH)));
    EXPECT_EQ(seven.tileW, 73);
    EXPECT_EQ(seven.boardW, 512);
    // A second pass with unchanged inputs changes nothing.
    const auto again =
        layout::compute(firstLayout('S', 7, float(seven.boardW), float(seven.boardH)));
    EXPECT_EQ(again.boardW, seven.boardW);
    EXPECT_EQ(again.boardH, seven.boardH);
}

} // namespace
