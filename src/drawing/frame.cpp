/*
 * Runs a frame once round the board with four thin bars, clockwise from the top left corner, each
 * growing a pixel a step. One pacer counts the steps of all four sides, so the speed holds across
 * the corners.
 */
#include "core/tilemod.h"
#include "drawing/pacing.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

void tlmain::hideFrameBars() {
    for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->setVisible(false);
}

void tlmain::FrAnimate() {
    hideFrameBars();
    // Each bar shrinks to a stub first, as an earlier run leaves it at full length.
    tlfr_t.move(tlfr_t.left(), tlfr_t.top(), 1, 4);
    tlfr_b.move(tlfr_b.left(), tlfr_b.top(), 1, 4);
    tlfr_l.move(tlfr_l.left(), tlfr_l.top(), 4, 1);
    tlfr_r.move(tlfr_r.left(), tlfr_r.top(), 4, 1);
    const float L = tlframe_border.left(), T = tlframe_border.top();
    const float W = tlframe_border.width(), H = tlframe_border.height();
    tlfr_t.move(L, T);
    tlfr_r.move(L + W - 5, T + 4);
    tlfr_b.move(L + W - 5, T + H - 5);
    tlfr_l.move(L, T + H - 4);

    // Steps for each side: a 520 × 390 board gives 531, 397, 528 and 398, 1854 in all.
    const int kt = tk::roundEven16(tlrz.width() + 11);
    const int kr = tk::roundEven16(tlrz.height() + 7);
    const int kb = tk::roundEven16(tlrz.width() + 8);
    const int kl = tk::roundEven16(tlrz.height() + 8);
    // The run is paced so the player sees the frame go round once; no input runs meanwhile.
    FramePacer pace(*this, kt + kr + kb + kl);
    tlfr_t.setVisible(true);
    for (int k = 0; k < kt; ++k) tlfr_t.setWidth(tlfr_t.width() + 1), pace.step();
    tlfr_r.setVisible(true);
    for (int k = 0; k < kr; ++k) tlfr_r.setHeight(tlfr_r.height() + 1), pace.step();
    tlfr_b.setVisible(true);
    for (int k = 0; k < kb; ++k) {
        // Widening and moving left by the same pixel holds the right end still; the left bar
        // climbs likewise.
        tlfr_b.setWidth(tlfr_b.width() + 1);
        tlfr_b.setLeft(tlfr_b.left() - 1);
        pace.step();
    }
    tlfr_l.setVisible(true);
    for (int k = 0; k < kl; ++k) {
        tlfr_l.setHeight(tlfr_l.height() + 1);
        tlfr_l.setTop(tlfr_l.top() - 1);
        pace.step();
    }
    pace.finish();
}
