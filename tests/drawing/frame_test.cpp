// The red frame that runs once round the board: its order, directions, step counts, end state
// and pace.
#include "drawing/pacing.h"
#include "support/game.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Bar {
    bool shown;
    int l, t, w, h;
    bool operator==(const Bar&) const = default;
};

class FrAnimate : public testing_support::GameTest {
protected:
    void TearDown() override {
        FramePacer::setObserver({});
        GameTest::TearDown();
    }
    // top, right, bottom, left
    std::array<Bar, 4> bars() {
        std::array<Bar, 4> out{};
        tk::Label* b[] = {&f().tlfr_t, &f().tlfr_r, &f().tlfr_b, &f().tlfr_l};
        for (size_t i = 0; i < 4; ++i)
            out[i] = {b[i]->visible(), b[i]->x(), b[i]->y(), b[i]->w(), b[i]->h()};
        return out;
    }
};

TEST_F(FrAnimate, EndsAsAClosedRectangleRoundAnyBoard) {
    struct Case {
        int w, h;
        char type;
        int16_t grid;
    } cases[] = {{520, 390, 'S', 6},
                 {234, 390, 'S', 6},
                 {520, 130, 'D', 6},
                 {520, 390, 'D', 11},
                 {22, 390, 'S', 2}};
    for (const Case& c : cases) {
        tilemod.GameType = c.type;
        tilemod.GridSize = c.grid;
        tilemod.TileCount = int16_t(c.grid * c.grid);
        fakePicture(c.w, c.h);
        f().FrAnimate();
        const int bw = f().tlrz.w(), bh = f().tlrz.h();
        const tk::Shape& fr = f().tlframe_border;
        const int L = fr.x(), T = fr.y(), W = fr.w(), H = fr.h();
        ASSERT_EQ(W, bw + 13);
        ASSERT_EQ(H, bh + 13);
        const std::array<Bar, 4> want = {
            Bar{true, L, T, bw + 12, 4}, Bar{true, L + W - 5, T + 4, 4, bh + 8},
            Bar{true, L, T + H - 5, bw + 9, 4}, Bar{true, L, T + 1, 4, bh + 9}};
        EXPECT_EQ(bars(), want) << bw << " x " << bh;
    }
}

TEST_F(FrAnimate, RunsTopRightBottomLeftOnePixelAStep) {
    fakePicture(520, 390); // a 517 x 391 board
    // Bars showing from an earlier run are hidden first and grow again from their corners.
    f().FrAnimate();
    std::vector<std::array<Bar, 4>> steps;
    FramePacer::setObserver([&] { steps.push_back(bars()); });
    f().FrAnimate();
    FramePacer::setObserver({});

    const int counts[4] = {528, 398, 525, 399};
    ASSERT_EQ(steps.size(), size_t(528 + 398 + 525 + 399));
    const tk::Shape& fr = f().tlframe_border;
    const int L = fr.x(), T = fr.y(), W = fr.w(), H = fr.h();
    // Where each bar starts, one pixel long.
    std::array<Bar, 4> prev = {Bar{false, L, T, 1, 4}, Bar{false, L + W - 5, T + 4, 4, 1},
                               Bar{false, L + W - 5, T + H - 5, 1, 4},
                               Bar{false, L, T + H - 4, 4, 1}};
    size_t s = 0;
    for (int bar = 0; bar < 4; ++bar) {
        prev[size_t(bar)].shown = true;
        for (int k = 0; k < counts[bar]; ++k, ++s) {
            std::array<Bar, 4> want = prev;
            Bar& b = want[size_t(bar)];
            switch (bar) {
            case 0: ++b.w; break;         // rightwards
            case 1: ++b.h; break;         // downwards
            case 2: ++b.w, --b.l; break;  // leftwards, its right end fixed
            default: ++b.h, --b.t; break; // upwards, its lower end fixed
            }
            ASSERT_EQ(steps[s], want) << "bar " << bar << ", step " << k;
            prev = want;
        }
    }
    EXPECT_EQ(prev[0].w, 529);
    EXPECT_EQ(prev[1].h, 399);
    EXPECT_EQ(prev[2].w, 526);
    EXPECT_EQ(prev[2].l, L);
    EXPECT_EQ(prev[3].h, 400);
    EXPECT_EQ(prev[3].t, T + 1);
}

TEST_F(FrAnimate, TakesHalfASecondInAll) {
    // With instant time the waits only move the clock, so the run's pace can be read off it.
    fakePicture(520, 390);
    const int64_t start = tk::nowMs();
    f().FrAnimate();
    EXPECT_EQ(tk::nowMs() - start, FramePacer::DurationMs);
    fakePicture(100, 390);
    const int64_t again = tk::nowMs();
    f().FrAnimate();
    EXPECT_EQ(tk::nowMs() - again, FramePacer::DurationMs);
}

} // namespace
