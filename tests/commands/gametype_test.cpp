#include "core/play_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace play_testing;
using testing_support::dialogs;

const char* const Question =
    "Changing the Puzzle Type will Clear the Current Puzzle\nDo You Wish to Change Type";

using GameType = PlayTest;

int shownSlots(tlmain& f) {
    int n = 0;
    for (int i = 0; i < TraySlots; ++i) n += f.tlpcs(i).visible();
    return n;
}

TEST_F(GameType, SwitchesBackAndForthWithoutAskingWhenNothingIsInPlay) {
    for (int16_t grid : {2, 6, 11}) {
        SCOPED_TRACE(grid);
        setUpPicture('S', grid, 30, 22);
        const tk::Surface picture = f().tlrz.image();

        f().cb_type_Click();
        EXPECT_EQ(tilemod.GameType, 'D');
        EXPECT_EQ(f().cb_type.tag, "D");
        EXPECT_TRUE(f().cb_type.picture() == f().icon());
        EXPECT_EQ(shownSlots(f()), grid);
        for (int i = 0; i < grid; ++i) EXPECT_TRUE(f().tlpcs(i).visible()) << i;
        // Laid out again for the tray row under the board.
        EXPECT_GT(f().tlpcs(0).top(), f().tlrz.top() + f().tlrz.height());
        EXPECT_TRUE(f().tlrz.image() == picture);

        f().cb_type_Click();
        EXPECT_EQ(tilemod.GameType, 'S');
        EXPECT_EQ(f().cb_type.tag, "S");
        EXPECT_TRUE(f().cb_type.picture() == f().cb_type.dragIcon);
        EXPECT_EQ(shownSlots(f()), 0);
        EXPECT_TRUE(f().tlrz.image() == picture);
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(GameType, PuzzleInPlayAsksAndNoKeepsEverything) {
    startPuzzle('S', 3);
    const std::vector<int16_t> before = boardHomes();
    const tk::Surface shown = f().tlrz.image();
    dialogs().answers.push_back(tk::IdNo);
    f().cb_type_Click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, Question);
    EXPECT_EQ(dialogs().shown[0].title, "Change Puzzle Type");
    EXPECT_EQ(dialogs().shown[0].style, 36);
    EXPECT_EQ(tilemod.GameType, 'S');
    EXPECT_EQ(f().cb_type.tag, "S");
    EXPECT_TRUE(tilemod.PuzzleOn);
    EXPECT_EQ(boardHomes(), before);
    EXPECT_TRUE(f().tlrz.image() == shown);
}

TEST_F(GameType, PuzzleInPlayAnsweredYesShowsThePictureWholeInTheOtherType) {
    for (char from : {'S', 'D'}) {
        SCOPED_TRACE(from);
        startPuzzle(from, 4);
        tilemod.PicPath = testing_support::fixture("play/tiles.bmp").native();
        dialogs().answers.push_back(tk::IdYes);
        f().cb_type_Click();
        const char to = from == 'S' ? 'D' : 'S';
        EXPECT_EQ(tilemod.GameType, to);
        EXPECT_EQ(f().cb_type.tag, std::string(1, to));
        EXPECT_FALSE(tilemod.PuzzleOn);
        EXPECT_EQ(shownSlots(f()), to == 'D' ? 4 : 0);
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].text, Question);
        // The picture came back whole, framed by the red bars, laid out for the new type.
        EXPECT_TRUE(f().tlrz.image() == f().tlrz_s.image());
        EXPECT_TRUE(f().tlfr_t.visible() && f().tlfr_l.visible());
        if (to == 'D') {
            EXPECT_GT(f().tlpcs(0).top(), f().tlrz.top() + f().tlrz.height());
        }
        dialogs().shown.clear();
    }
}

TEST_F(GameType, DoesNothingInFindMode) {
    startPuzzle('S', 3);
    tilemod.FindMode = true;
    f().cb_type_Click();
    EXPECT_EQ(tilemod.GameType, 'S');
    EXPECT_EQ(f().cb_type.tag, "S");
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(tilemod.PuzzleOn);
}

TEST_F(GameType, CarriedPieceGoesBackBeforeTheQuestion) {
    startPuzzle('D', 3);
    const std::vector<int16_t> before = boardHomes();
    tk::drive::press(f().tlrz, cellX(2), cellY(2));
    ASSERT_EQ(tilemod.DragIndex, 2);
    dialogs().answers.push_back(tk::IdNo);
    f().cb_type_Click(); // as a key press on the focused button would, mid-drag
    EXPECT_EQ(boardHomes(), before);
    EXPECT_TRUE(consistent(true));
    tk::drive::release(f(), dropX(0), dropY(0));
    EXPECT_EQ(boardHomes(), before);
}

} // namespace
