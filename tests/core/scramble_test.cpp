#include "core/play_fixture.h"
#include "core/shuffle.h"
#include "toolkit/platform/screen.h"

#include <gtest/gtest.h>

namespace {

using namespace play_testing;

using Scramble = PlayTest;

struct Size {
    char type;
    int16_t grid;
};

TEST_F(Scramble, BuildsAndDrawsAFreshPuzzleOfEitherTypeAndSize) {
    const Size sizes[] = {{'S', 2}, {'S', 3}, {'S', 6}, {'S', 11}, {'D', 2}, {'D', 5}, {'D', 11}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.type << " " << s.grid);
        setUpPicture(s.type, s.grid, 40, 30);
        f().FrAnimate();             // the bars of the picture's arrival must go
        tilemod.Tray[3].HomePos = 2; // left from an earlier puzzle
        f().cb_scramble_Click();
        const auto& t = tilemod;
        EXPECT_TRUE(t.PuzzleOn);
        EXPECT_LT(t.RightCount, t.TileCount);
        if (s.type == 'D') {
            EXPECT_EQ(t.BlankPos, t.TileCount - 1);
        }
        for (const TileRec& slot : t.Tray) EXPECT_EQ(slot.HomePos, -1);
        EXPECT_TRUE(consistent(true));
        EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
        for (const tk::Label* bar : {&f().tlfr_t, &f().tlfr_b, &f().tlfr_l, &f().tlfr_r})
            EXPECT_FALSE(bar->visible()) << bar->name();
    }
}

TEST_F(Scramble, ShuffleThatComesOutSolvedIsScrambledAgain) {
    struct Case {
        char type;
        std::vector<float> first; // the solved shuffle's draws, then the next walk's length
    };
    // 2 x 2 sliding: twelve steps take the blank three times round, back to the solved picture.
    // 2 x 2 drag: the deal 0, 1, 2, 3.
    const Case cases[] = {{'S', {0.05f}}, {'D', {0.0f, 0.25f, 0.5f, 0.75f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setUpPicture(c.type, 2);
        ScriptedRandom src(5);
        src.first.assign(c.first.begin(), c.first.end());
        int draws = 0;
        tk::setRandomSource([&] { return ++draws, src(); });
        f().Scramble();
        EXPECT_LT(tilemod.RightCount, tilemod.TileCount);
        EXPECT_TRUE(consistent());
        EXPECT_TRUE(src.first.empty());
        EXPECT_GT(draws, int(c.first.size()) + (c.type == 'S' ? 12 : 0)); // a second shuffle ran
    }
}

TEST_F(Scramble, NeverLeavesASmallPuzzleSolved) {
    for (char type : {'S', 'D'}) {
        setUpPicture(type, 2);
        for (int k = 0; k < 200; ++k) {
            f().Scramble();
            ASSERT_LT(tilemod.RightCount, tilemod.TileCount) << type << " round " << k;
            ASSERT_TRUE(consistent()) << type << " round " << k;
        }
    }
}

TEST_F(Scramble, DoesNothingWithoutAPictureOrInFindMode) {
    startPuzzle('S', 3);
    const std::vector<int16_t> before = boardHomes();
    tilemod.FindMode = true;
    f().cb_scramble_Click();
    EXPECT_EQ(boardHomes(), before);
    tilemod.FindMode = false;
    tilemod.PicPath.clear();
    f().cb_scramble_Click();
    EXPECT_EQ(boardHomes(), before);
}

// While the walk lets events run, the player's presses on the board, the tray and the scramble
// button arrive; none may act. The result must be the one the same random numbers give alone.
TEST_F(Scramble, InputDuringTheWalkIsDropped) {
    startPuzzle('S', 4); // a puzzle in play, so a press that got through would slide
    auto scrambleWith = [&](bool interfere) {
        ScriptedRandom src(77);
        int draws = 0;
        std::vector<int> pointers;
        tk::setRandomSource([&] {
            if (++draws == 20 && interfere) {
                pointers.push_back(tk::Screen::mousePointer());
                for (int16_t p = 0; p < tilemod.TileCount; ++p) clickCell(p);
                tk::drive::click(f().cb_scramble);
                tk::drive::click(f().tlpcs(0));
                tk::doEvents();
            }
            return src();
        });
        f().cb_scramble_Click();
        tk::setRandomSource({});
        EXPECT_EQ(pointers,
                  interfere ? std::vector<int>{tk::PointerHourglass} : std::vector<int>{});
        return boardHomes();
    };
    const std::vector<int16_t> alone = scrambleWith(false);
    const std::vector<int16_t> disturbed = scrambleWith(true);
    EXPECT_EQ(disturbed, alone);
    EXPECT_TRUE(consistent());
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);

    // Afterwards the board takes clicks again.
    int16_t next =
        tilemod.BlankPos % 4 > 0 ? int16_t(tilemod.BlankPos - 1) : int16_t(tilemod.BlankPos + 1);
    clickCell(next);
    EXPECT_EQ(tilemod.BlankPos, next);
}

TEST_F(Scramble, DuringADragPutsTheCarriedPieceAwayFirst) {
    startPuzzle('D', 3);
    tk::drive::press(f().tlrz, cellX(4), cellY(4));
    ASSERT_EQ(tilemod.DragIndex, 4);
    f().cb_scramble_Click(); // as the space bar on the focused button would
    EXPECT_TRUE(consistent());
    const std::vector<int16_t> after = boardHomes();
    tk::drive::release(f(), formX(0), formY(0));
    EXPECT_EQ(boardHomes(), after);
    EXPECT_TRUE(consistent());
}

} // namespace
