// The help panel: what it hides and brings back, and the picture it shows.
#include "drive/lib/drive.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"

#include <gtest/gtest.h>

namespace {

class HelpPanel : public testing_support::GameTest {
protected:
    void open() { tk::drive::click(f().cb_helpdoc); }
    void close() { tk::drive::click(f().hlpdoc); }
    int traySlotsShown() {
        int n = 0;
        for (int i = 0; i < TraySlots; ++i) n += f().tlpcs(i).visible() ? 1 << i : 0;
        return n;
    }
};

TEST_F(HelpPanel, StandsCentredOverTheHiddenGame) {
    open();
    EXPECT_TRUE(f().hlpdoc.visible());
    EXPECT_EQ(f().hlpdoc.w(), 594); // the 590 × 596 picture inside a 2-pixel border
    EXPECT_EQ(f().hlpdoc.h(), 600);
    EXPECT_EQ(f().hlpdoc.x(), 800 / 2 - 594 / 2);
    EXPECT_EQ(f().hlpdoc.y(), 4);
    EXPECT_FALSE(f().fr_cmd.visible());
    EXPECT_FALSE(f().tlrz.visible());
    EXPECT_EQ(traySlotsShown(), 0);
    EXPECT_TRUE(f().tlframe_main.visible()); // the frame and logo stay
    EXPECT_TRUE(f().lbllogo.visible());
    // The closing hint, blue, on the second text line at the left.
    const tk::Surface& img = f().hlpdoc.image();
    int blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            const tk::Color c = img.pixel(x, y);
            if (tk::blue(c) > 200 && tk::red(c) < 120 && tk::green(c) < 120) {
                ++blue;
                EXPECT_GE(y, 14) << "not on the first line";
            }
        }
    EXPECT_GT(blue, 100);
}

TEST_F(HelpPanel, ClosingBringsBackWhatTheGameTypeShows) {
    const struct {
        char type;
        int16_t grid;
        int slots; // bit i: tray slot i shown after closing
    } cases[] = {{'S', 6, 0}, {'D', 4, 0xF}, {'D', 11, 0x7FF}, {'D', 2, 0x3}};
    for (const auto& c : cases) {
        tilemod.GameType = c.type;
        tilemod.GridSize = c.grid;
        open();
        close();
        EXPECT_FALSE(f().hlpdoc.visible());
        EXPECT_TRUE(f().fr_cmd.visible());
        EXPECT_TRUE(f().tlrz.visible());
        EXPECT_EQ(traySlotsShown(), c.slots) << c.type << c.grid;
    }
}

TEST_F(HelpPanel, LeavesThePuzzleAsItWas) {
    tilemod.GameType = 'D';
    f().cb_type.tag = "D";
    fakePicture(400, 300);
    f().Scramble();
    tilemod.FindMode = true; // help opens in find mode too, which stays on
    const tk::Surface board = f().tlrz.image();
    const TileMod before = tilemod;
    open();
    EXPECT_TRUE(f().hlpdoc.visible());
    close();
    EXPECT_TRUE(f().tlrz.image() == board);
    EXPECT_EQ(tilemod.Board, before.Board);
    EXPECT_EQ(tilemod.Tray, before.Tray);
    EXPECT_TRUE(tilemod.PuzzleOn);
    EXPECT_TRUE(tilemod.FindMode);
}

TEST(HelpPicture, LeavesTheClosingHintItsPlace) {
    const tk::Picture pic = tk::Picture::asset("help_panel.svg", 590, 596);
    ASSERT_FALSE(pic.empty());
    const tk::Surface s = tk::renderPicture(pic, 590, 596);
    // The hint is printed at the left of the second text line, over the picture.
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(s.pixel(x, y), tk::rgb(255, 255, 255)) << x << "," << y;
    // And the page is not blank below it.
    int ink = 0;
    for (int y = 46; y < 596; ++y)
        for (int x = 0; x < 590; ++x) ink += s.pixel(x, y) != tk::rgb(255, 255, 255);
    EXPECT_GT(ink, 590 * 550 / 20);
}

} // namespace
