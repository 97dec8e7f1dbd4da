// The grid over the board, pixel by pixel, for arrangements of pieces laid by hand; and the grid
// colour button.
#include "support/game.h"
#include "toolkit/pictures/picture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

class DrawLines : public testing_support::GameTest {
protected:
    static constexpr int N = 6, TW = 86, TH = 65; // a 517 x 391 board

    void SetUp() override {
        GameTest::SetUp();
        fakePicture(520, 390);
        ASSERT_EQ(tilemod.TileW, TW);
        ASSERT_EQ(tilemod.TileH, TH);
        homeBoard();
    }
    void homeBoard() {
        tilemod.Board.assign(N * N + 1, TileRec{});
        for (int p = 0; p <= N * N; ++p) tilemod.Board[size_t(p)].HomePos = int16_t(p);
    }
    void place(int pos, int16_t home) { tilemod.Board[size_t(pos)].HomePos = home; }
    // Draws the grid; `before` keeps the board as it was.
    void draw() {
        before = f().tlrz.image();
        f().DrawLines();
    }

    // The pixels strictly between a line's end points: every one in the colour for a solid
    // line; three on, three off from the start for a dotted one, the gaps unchanged.
    testing::AssertionResult line(int x1, int y1, int x2, int y2, bool dotted) {
        const tk::Surface& b = f().tlrz.image();
        const int n = std::max(x2 - x1, y2 - y1);
        for (int i = 1; i < n; ++i) {
            const int x = x1 + (x2 > x1 ? i : 0), y = y1 + (y2 > y1 ? i : 0);
            const tk::Color want = !dotted || i % 6 < 3 ? tilemod.GridColor : before.pixel(x, y);
            if (b.pixel(x, y) != want)
                return testing::AssertionFailure()
                       << std::hex << "pixel (" << std::dec << x << ", " << y << ") is " << std::hex
                       << b.pixel(x, y) << " instead of " << want;
        }
        return testing::AssertionSuccess();
    }
    // The line between a cell and its neighbour to the right or below.
    testing::AssertionResult rightOf(int col, int row, bool dotted) {
        return line((col + 1) * TW, row * TH, (col + 1) * TW, (row + 1) * TH, dotted);
    }
    testing::AssertionResult below(int col, int row, bool dotted) {
        return line(col * TW, (row + 1) * TH, (col + 1) * TW, (row + 1) * TH, dotted);
    }

    tk::Surface before;
};

TEST_F(DrawLines, AllPiecesHomeGiveDottedInnerLinesInsideSolidEdges) {
    draw();
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            EXPECT_TRUE(rightOf(c, r, c < N - 1)) << c << ", " << r;
            EXPECT_TRUE(below(c, r, r < N - 1)) << c << ", " << r;
        }
    // The edges are solid to their very ends: right at x = 516, bottom at y = 390, the last
    // pixel column and row of the board.
    const tk::Surface& b = f().tlrz.image();
    ASSERT_EQ(b.width(), 517);
    ASSERT_EQ(b.height(), 391);
    for (int y = 0; y < 391; ++y) {
        EXPECT_EQ(b.pixel(0, y), GridWhite) << y;
        EXPECT_EQ(b.pixel(516, y), GridWhite) << y;
    }
    for (int x = 0; x < 517; ++x) {
        EXPECT_EQ(b.pixel(x, 0), GridWhite) << x;
        EXPECT_EQ(b.pixel(x, 390), GridWhite) << x;
    }
    EXPECT_EQ(f().tlrz.drawStyle(), tk::DrawSolid);
}

TEST_F(DrawLines, NothingOffTheGridChanges) {
    place(0, 7), place(7, 0);
    draw();
    const tk::Surface& b = f().tlrz.image();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (x % TW != 0 && y % TH != 0) {
                ASSERT_EQ(b.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
            }
}

TEST_F(DrawLines, EachLineShowsWhetherItsTwoPiecesJoin) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int16_t>> places; // position, home
        int col, row;
        bool rightLine; // else the line below
        bool dotted;
    } cases[] = {
        {"swapped neighbours", {{0, 1}, {1, 0}}, 0, 0, true, false},
        {"a right pair in the wrong row", {{6, 0}, {7, 1}, {0, 6}, {1, 7}}, 0, 1, true, true},
        {"a right pair in the wrong column", {{8, 0}, {14, 6}, {0, 8}, {6, 14}}, 2, 1, false, true},
        {"a row's end beside the next row's start", {{3, 5}, {4, 6}}, 3, 0, true, false},
        {"the line after the pair", {{3, 5}, {4, 6}}, 4, 0, true, false},
        {"above a piece that belongs elsewhere", {{6, 20}}, 0, 0, false, false},
        {"the blank home", {}, 4, 5, true, true},
    };
    for (const Case& c : cases) {
        homeBoard();
        fakePicture(520, 390);
        for (auto [pos, home] : c.places) place(pos, home);
        draw();
        EXPECT_TRUE(c.rightLine ? rightOf(c.col, c.row, c.dotted) : below(c.col, c.row, c.dotted))
            << c.what;
    }
}

TEST_F(DrawLines, EmptyPlacesOfTheDragGameJoinNothing) {
    tilemod.GameType = 'D';
    // Position 0 is empty and piece 0 lies right of it: column -1 and 0 would seem to join.
    place(0, -1), place(1, 0), place(2, 1);
    draw();
    EXPECT_TRUE(rightOf(0, 0, false));
    EXPECT_TRUE(below(0, 0, false));
    EXPECT_TRUE(rightOf(1, 0, true)); // 0 then 1 still join
}

TEST_F(DrawLines, BlackGridDrawsBlackLines) {
    tilemod.GridColor = GridBlack;
    place(0, 1), place(1, 0);
    draw();
    EXPECT_TRUE(rightOf(0, 0, false));
    EXPECT_TRUE(rightOf(2, 2, true));
    EXPECT_TRUE(below(5, 5, false));
}

class GridButton : public testing_support::GameTest {
protected:
    bool outlined(int slot, tk::Color c) {
        const tk::Surface& s = f().tlpcs(slot).image();
        const int w = tilemod.TileW, h = tilemod.TileH;
        for (int x = 0; x < w; ++x)
            if (s.pixel(x, 0) != c || s.pixel(x, h - 1) != c) return false;
        for (int y = 0; y < h; ++y)
            if (s.pixel(0, y) != c || s.pixel(w - 1, y) != c) return false;
        return true;
    }
};

TEST_F(GridButton, SwitchesBetweenWhiteAndBlackAndShowsTheOtherGrid) {
    tk::CommandButton& b = f().cb_grid;
    ASSERT_EQ(b.tag, "W");
    f().cb_grid_Click();
    EXPECT_EQ(tilemod.GridColor, GridBlack);
    EXPECT_EQ(b.tag, "B");
    EXPECT_EQ(b.picture(), f().cb_new.dragIcon); // white lines: what the next click gives
    f().cb_grid_Click();
    EXPECT_EQ(tilemod.GridColor, GridWhite);
    EXPECT_EQ(b.tag, "W");
    EXPECT_EQ(b.picture(), f().cb_lib.dragIcon);
    // Any other tag counts as white now.
    b.tag = "";
    f().cb_grid_Click();
    EXPECT_EQ(b.tag, "B");
}

TEST_F(GridButton, TheTwoImagesAreTheTwoGrids) {
    const tk::Surface blackLines = tk::renderPicture(f().cb_lib.dragIcon, 16, 16);
    const tk::Surface whiteLines = tk::renderPicture(f().cb_new.dragIcon, 16, 16);
    for (auto [x, y] : {std::pair{3, 3}, {8, 8}, {13, 12}}) {
        EXPECT_EQ(blackLines.pixel(x, y), GridWhite); // a square
        EXPECT_EQ(whiteLines.pixel(x, y), GridBlack);
    }
    for (auto [x, y] : {std::pair{0, 7}, {5, 3}, {8, 10}}) {
        EXPECT_EQ(blackLines.pixel(x, y), GridBlack); // a line
        EXPECT_EQ(whiteLines.pixel(x, y), GridWhite);
    }
}

TEST_F(GridButton, OutlinesTheFirstTraySlotsEvenWithNoPictureButDrawsNoGrid) {
    tilemod.GridSize = 4;
    tilemod.TileCount = 16;
    f().ScrResize();
    const tk::Surface board = f().tlrz.image();
    const tk::Surface slot4 = f().tlpcs(4).image();
    f().cb_grid_Click();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(outlined(i, GridBlack)) << i;
    EXPECT_EQ(f().tlpcs(4).image(), slot4);
    EXPECT_EQ(f().tlrz.image(), board);
}

TEST_F(GridButton, RedrawsTheGridOnlyWithAPuzzleInPlay) {
    fakePicture(520, 390);
    tilemod.Board.assign(37, TileRec{});
    for (int p = 0; p < 37; ++p) tilemod.Board[size_t(p)].HomePos = int16_t(p);
    const tk::Surface whole = f().tlrz.image();
    f().cb_grid_Click(); // a picture but no puzzle
    EXPECT_EQ(f().tlrz.image(), whole);
    tilemod.PuzzleOn = true;
    f().cb_grid_Click();
    EXPECT_EQ(f().tlrz.image().pixel(516, 200), GridWhite);
    f().cb_grid_Click();
    EXPECT_EQ(f().tlrz.image().pixel(516, 200), GridBlack);
}

TEST_F(GridButton, DoesNothingInFindMode) {
    tilemod.FindMode = true;
    const tk::Picture pic = f().cb_grid.picture();
    const tk::Surface slot = f().tlpcs(0).image();
    f().cb_grid_Click();
    EXPECT_EQ(tilemod.GridColor, GridWhite);
    EXPECT_EQ(f().cb_grid.tag, "W");
    EXPECT_EQ(f().cb_grid.picture(), pic);
    EXPECT_EQ(f().tlpcs(0).image(), slot);
}

} // namespace
