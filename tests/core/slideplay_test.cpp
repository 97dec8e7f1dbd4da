/*
 * Plays sliding puzzles through the game's form: a test lays out a board, clicks a cell and
 * compares the board and the game's state with what the rules of sliding give. A puzzle has to be
 * started before a board is arranged, since arranging replaces the pieces of the one in play. The
 * cases cover which clicks move a piece, clicks on the board's far edge, and how a puzzle ends.
 */
#include "core/play_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace play_testing;

using SlidePlay = PlayTest;

// 3 x 3 boards by the home of the piece at each position; piece 8 is the blank.
const std::vector<int16_t> BlankInTheMiddle = {0, 1, 2, 3, 8, 5, 6, 7, 4};
const std::vector<int16_t> BlankTopRight = {0, 1, 8, 3, 4, 5, 6, 7, 2};
const std::vector<int16_t> BlankTopMiddle = {0, 8, 2, 3, 4, 5, 6, 7, 1};
const std::vector<int16_t> BlankMiddleLeft = {0, 1, 2, 8, 4, 5, 6, 7, 3};
// The blank is at home here, so pieces 0 and 4 are exchanged to keep the board unsolved.
const std::vector<int16_t> BlankBottomRight = {4, 1, 2, 3, 0, 5, 6, 7, 8};

struct Press {
    const char* what;
    // Points at one of the boards above, which outlive the table.
    const std::vector<int16_t>* board;
    int16_t click;
    bool moves;
    int button = tk::LeftButton;
};

TEST_F(SlidePlay, ClickSlidesOnlyAPieceNextToTheBlank) {
    const Press presses[] = {
        {"left of the blank", &BlankInTheMiddle, 3, true},
        {"right of the blank", &BlankInTheMiddle, 5, true},
        {"above the blank", &BlankInTheMiddle, 1, true},
        {"below the blank", &BlankInTheMiddle, 7, true},
        {"the blank itself", &BlankInTheMiddle, 4, false},
        {"diagonal", &BlankInTheMiddle, 0, false},
        {"two cells away", &BlankTopRight, 0, false},
        {"corner, blank to its right", &BlankTopMiddle, 0, true},
        {"corner, blank below it", &BlankMiddleLeft, 0, true},
        {"bottom-right blank, from the left", &BlankBottomRight, 7, true},
        {"bottom-right blank, from above", &BlankBottomRight, 5, true},
        {"right button", &BlankInTheMiddle, 3, true, tk::RightButton},
        {"middle button", &BlankInTheMiddle, 5, true, tk::MiddleButton},
    };
    startPuzzle('S', 3);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        // The search has no end check, so each board in the table must contain piece 8.
        int16_t blank = 0;
        while ((*p.board)[size_t(blank)] != 8) ++blank;
        arrange(*p.board, {}, blank);
        std::vector<int16_t> want = *p.board;
        // A slide exchanges the clicked piece with the blank: clicking 3 with the blank at 4
        // leaves the blank at 3 and piece 3 at 4.
        if (p.moves) std::swap(want[size_t(p.click)], want[size_t(blank)]);
        clickCell(p.click, p.button);
        EXPECT_EQ(boardHomes(), want);
        EXPECT_EQ(tilemod.BlankPos, p.moves ? p.click : blank);
        // No board in the table is solved by its click, so play must still be on.
        EXPECT_TRUE(tilemod.PuzzleOn);
        EXPECT_TRUE(consistent(true));
    }
}

TEST_F(SlidePlay, BoardsLastPixelColumnAndRowAreInNoCell) {
    startPuzzle('S', 3);
    const auto& t = tilemod;
    struct Point {
        float x, y;
    };
    // Column 3 of row 0 would read as cell 3, next to the blank; row 3 lies past the board.
    const Point points[] = {{3.0f * t.TileW, t.TileH / 2.0f},
                            {1.5f * t.TileW, 3.0f * t.TileH},
                            {3.0f * t.TileW, 3.0f * t.TileH}};
    // Counted as row * 3 + column, the second and third points would be cells 10 and 12, beyond
    // the nine there are.
    for (const Point& pt : points) {
        arrange(BlankInTheMiddle, {}, 4);
        tk::drive::press(f().tlrz, pt.x, pt.y);
        // The press is given relative to the board, the release relative to the form, hence the
        // added offset.
        tk::drive::release(f(), f().tlrz.left() + pt.x, f().tlrz.top() + pt.y);
        EXPECT_EQ(boardHomes(), BlankInTheMiddle);
        EXPECT_TRUE(consistent());
    }
}

TEST_F(SlidePlay, WinningClickShowsTheWholePictureAndEndsPlay) {
    startPuzzle('S', 3);
    arrange({0, 1, 2, 3, 4, 5, 6, 8, 7}, {}, 7); // the blank comes home last
    // Cells 0 to 6 are right; the click on 8 puts piece 7 and the blank right together.
    ASSERT_EQ(tilemod.RightCount, 7);
    clickCell(8);
    EXPECT_TRUE(solvedAndWhole());
    EXPECT_EQ(tilemod.BlankPos, 8);

    // Cell 5 lies directly above the blank at 8, so this click would move a piece if play were
    // still on.
    clickCell(5); // play is over: nothing moves
    EXPECT_EQ(tilemod.BlankPos, 8);
    EXPECT_TRUE(solvedAndWhole());
}

TEST_F(SlidePlay, ClickThatMovesNothingOnASolvedBoardStillEndsIt) {
    // A saved puzzle can come back already solved; the next click finishes it.
    startPuzzle('S', 2);
    arrange({0, 1, 2, 3}, {}, 3);
    // Cell 0 is diagonal to the blank at 3, so nothing slides and the check for a solved board has
    // to run without a move.
    clickCell(0);
    EXPECT_TRUE(solvedAndWhole());
}

} // namespace
