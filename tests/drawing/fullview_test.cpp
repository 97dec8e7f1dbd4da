// The full-image view: the whole picture in the board's place and back, changing only what is
// shown.
#include "support/game.h"
#include "toolkit/widgets/controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes run blue, green, red from the high end, so 0x00FFFF00 is full blue and green with no
// red.
constexpr tk::Color Mauve = 0x00857AC0, Cyan = 0x00FFFF00;

class FullView : public testing_support::GameTest {
protected:
    void puzzle(char type, int16_t grid) {
        tilemod.GameType = type;
        tilemod.GridSize = grid;
        tilemod.TileCount = int16_t(grid * grid);
        fakePicture(520, 390);
        // One entry more than the grid has cells: 37 for 6 x 6, indices 0 to 36.
        tilemod.Board.assign(size_t(grid * grid + 1), TileRec{});
        tilemod.PuzzleOn = true;
    }
    // What the view switches, as one string: board, command bar, picture, message, frame fill,
    // then one letter per tray slot (s shown, - hidden).
    std::string shown() {
        // "ss--M ssssss-----" reads: board and command bar shown, picture and message hidden,
        // mauve fill, the first six tray slots shown. Another fill colour gives '?', which no
        // expected string holds, so the comparison fails.
        std::string s;
        for (const tk::Control* c : {static_cast<const tk::Control*>(&f().tlrz),
                                     static_cast<const tk::Control*>(&f().fr_cmd),
                                     static_cast<const tk::Control*>(&f().tlrz_s),
                                     static_cast<const tk::Control*>(&f().lblmsg)})
            s += c->visible() ? 's' : '-';
        s += f().tlframe_border.fillColor == Cyan    ? 'C'
             : f().tlframe_border.fillColor == Mauve ? 'M'
                                                     : '?';
        s += ' ';
        for (int i = 0; i < TraySlots; ++i) s += f().tlpcs(i).visible() ? 's' : '-';
        return s;
    }
};

// The sliding game shows no tray; the drag game shows one slot per grid column, 4 at 4 x 4 and all
// 11 at 11 x 11. The full view must look the same from each of them.
TEST_F(FullView, ShowsTheWholePictureAndComesBackAsItWas) {
    struct Case {
        char type;
        int16_t grid;
        const char* game;
    } cases[] = {
        {'S', 6, "ss--M -----------"},
        {'D', 6, "ss--M ssssss-----"},
        {'D', 4, "ss--M ssss-------"},
        {'D', 11, "ss--M sssssssssss"},
    };
    for (const Case& c : cases) {
        puzzle(c.type, c.grid);
        ASSERT_EQ(shown(), c.game);
        // Copied before the first click, so a change made by either click shows up below.
        const TileMod state = tilemod;
        f().cb_full_Click();
        EXPECT_EQ(shown(), "--ssC -----------");
        f().tlrz_s_Click();
        EXPECT_EQ(shown(), c.game);
        EXPECT_EQ(tilemod.Board, state.Board);
        EXPECT_EQ(tilemod.PuzzleOn, state.PuzzleOn);
    }
}

TEST_F(FullView, ThePictureIsTheWholePictureWhereTheBoardWas) {
    puzzle('S', 6);
    // The line crosses (100, 10) on the board alone. If the view merely copied the board, that
    // pixel of the picture would be white too.
    f().tlrz.line(0, 10, 516, 10, GridWhite); // pieces and grid on the board
    f().cb_full_Click();
    EXPECT_EQ(f().tlrz_s.x(), f().tlrz.x());
    EXPECT_EQ(f().tlrz_s.y(), f().tlrz.y());
    EXPECT_EQ(f().tlrz_s.w(), f().tlrz.w());
    EXPECT_EQ(f().tlrz_s.h(), f().tlrz.h());
    EXPECT_NE(f().tlrz_s.image().pixel(100, 10), GridWhite);
}

TEST_F(FullView, TrayPiecesAreShownAgainUnchanged) {
    puzzle('D', 6);
    // One 86 x 65 cell, the second of the top row, gives the slot contents that clearing the tray
    // would lose.
    tk::BitBlt(f().tlpcs(2), 0, 0, 86, 65, f().tlrz_s, 86, 0);
    const tk::Surface slot = f().tlpcs(2).image();
    f().cb_full_Click();
    f().tlrz_s_Click();
    EXPECT_EQ(f().tlpcs(2).image(), slot);
}

TEST_F(FullView, TheFrameBarsStay) {
    puzzle('S', 6);
    // Run first so that the bars are showing before the view opens.
    f().FrAnimate();
    f().cb_full_Click();
    for (const tk::Label* b : {&f().tlfr_t, &f().tlfr_r, &f().tlfr_b, &f().tlfr_l})
        EXPECT_TRUE(b->visible());
}

// Each case breaks one condition and keeps the other two, so each is shown to be enough on its own
// to refuse the click.
TEST_F(FullView, IsOfferedOnlyDuringAPuzzleOutsideFindMode) {
    struct Case {
        const char* what;
        bool picture, puzzleOn, findMode;
    } cases[] = {
        {"no picture", false, true, false},
        {"solved", true, false, false},
        {"find mode", true, true, true},
    };
    for (const Case& c : cases) {
        puzzle('D', 6);
        if (!c.picture) tilemod.PicPath.clear();
        tilemod.PuzzleOn = c.puzzleOn;
        // Set on each round, so no case inherits the mode of the one before.
        tilemod.FindMode = c.findMode;
        f().cb_full_Click();
        EXPECT_EQ(shown(), "ss--M ssssss-----") << c.what;
    }
}

} // namespace
