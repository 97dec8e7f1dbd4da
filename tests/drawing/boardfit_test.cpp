#include "drawing/boardfit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    float pw, ph;
    float w, h;
};

TEST(BoardFit, FillsTheHeightUpTo4By3AndTheWidthBeyond) {
    const Case cases[] = {
        {800, 600, 520, 390},        {300, 500, 234, 390},
        {800, 200, 520, 130},        // four times as wide as high
        {100, 100, 390, 390},        // small pictures are scaled up
        {521, 390, 520, 389.25143f}, // just wider than 4 : 3
        {6000, 8000, 292.5f, 390},   // a phone photo held upright
        {2000, 100, 520, 26},        // wide pictures keep their proportions exactly
        {10000, 10, 520, 0.52f},     {10, 10000, 0.39f, 390},
    };
    for (const Case& c : cases) {
        const boardfit::Fit f = boardfit::fit(c.pw, c.ph);
        EXPECT_FLOAT_EQ(f.ScaleW, c.w) << c.pw << " x " << c.ph;
        EXPECT_FLOAT_EQ(f.ScaleH, c.h) << c.pw << " x " << c.ph;
        EXPECT_FLOAT_EQ(f.ScaleR, c.pw / c.ph);
    }
}

// On the board a side is raised only as far as two pixels a cell at 11 x 11 need.
TEST(BoardFit, OnTheBoardASideIsRaisedOnlyToTwoPixelsACellAt11) {
    const Case cases[] = {
        {800, 600, 520, 390},  {2000, 100, 520, 26}, {11000, 500, 520, 23.636364f},
        {12000, 500, 520, 22}, {10000, 10, 520, 22}, {10, 10000, 22, 390},
    };
    for (const Case& c : cases) {
        const boardfit::Fit f = boardfit::onBoard(boardfit::fit(c.pw, c.ph));
        EXPECT_FLOAT_EQ(f.ScaleW, c.w) << c.pw << " x " << c.ph;
        EXPECT_FLOAT_EQ(f.ScaleH, c.h) << c.pw << " x " << c.ph;
        EXPECT_GE(int(f.ScaleH) / 11, 2);
        EXPECT_GE(int(f.ScaleW) / 11, 2);
    }
}

TEST(BoardFit, OnlyAWidthAbove520IsCut) {
    // 4 : 3 gives exactly 520, which stays; one float step wider is cut back to 520, one step
    // narrower stays below it.
    const float justWider = std::nextafter(4.0f / 3, 2.0f);
    const float justNarrower = std::nextafter(4.0f / 3, 1.0f);
    const Case cases[] = {
        {800, 600, 520, 390},
        {8000, 6000, 520, 390},
        {justWider, 1, 520, 520 / justWider},
        {justNarrower, 1, justNarrower * 390, 390},
    };
    for (const Case& c : cases) {
        const boardfit::Fit f = boardfit::fit(c.pw, c.ph);
        EXPECT_EQ(f.ScaleW, c.w) << c.pw << " x " << c.ph;
        EXPECT_EQ(f.ScaleH, c.h) << c.pw << " x " << c.ph;
    }
    EXPECT_GT(justWider * 390, 520.0f);
    EXPECT_LT(justNarrower * 390, 520.0f);
}

} // namespace
