#include "support/game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameTest;

// The same figures through the real window and its controls.
TEST_F(GameTest, StartWindowIsLaidOut) {
    auto& t = tilemod;
    EXPECT_EQ(t.TileW, 86);
    EXPECT_EQ(t.TileH, 65);
    EXPECT_EQ(f().tlrz.width(), 517);
    EXPECT_EQ(f().tlrz.height(), 391);
    EXPECT_EQ(f().tlrz.left(), 146);
    EXPECT_EQ(f().tlframe_main.left(), 138);
    EXPECT_EQ(f().tlframe_main.top(), 101);
    EXPECT_EQ(f().fr_cmd.left(), 224);
    EXPECT_EQ(f().lbllogo.left(), 622);
    EXPECT_EQ(f().tldrag.width(), 87);
    EXPECT_EQ(f().hlpfr_rz.width(), 88);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f().tlpcs(i).top(), 523);
        EXPECT_FALSE(f().tlpcs(i).visible());
    }
    // Slots are outlined in the grid colour and empty inside.
    const tk::Surface& slot = f().tlpcs(0).image();
    EXPECT_EQ(slot.pixel(0, 0), GridWhite);
    EXPECT_EQ(slot.pixel(85, 64), GridWhite);
    EXPECT_EQ(slot.pixel(40, 30), 0x00C0C0FFu);
}

TEST_F(GameTest, DragTypeShowsTheFirstGridSizeSlots) {
    tilemod.GameType = 'D';
    f().ScrResize();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f().tlpcs(i).visible(), i < 6) << i;
    EXPECT_EQ(f().tlrz.top(), 69);
}

// The command bar's buttons at their twip positions, 22 x 22 pixels, 1 pixel from the top.
TEST_F(GameTest, CommandBarButtons) {
    const char* names[] = {"cb_new",     "cb_lib",    "cb_load",     "cb_save", "cb_type",
                           "cb_grid",    "cb_resize", "cb_scramble", "cb_full", "cb_help",
                           "cb_helpdoc", "cb_min",    "cb_exit"};
    const int lefts[] = {0, 27, 55, 82, 110, 137, 164, 192, 219, 247, 274, 301, 329};
    for (int i = 0; i < 13; ++i) {
        tk::Control* c = f().findControl(names[i]);
        ASSERT_NE(c, nullptr) << names[i];
        EXPECT_EQ(c->left(), lefts[i]) << names[i];
        EXPECT_EQ(c->top(), 1);
        EXPECT_EQ(c->width(), 22);
        EXPECT_EQ(c->height(), 22);
        EXPECT_FALSE(c->toolTip().empty());
    }
    EXPECT_EQ(f().cb_new.toolTip(), "Open Image");
    EXPECT_EQ(f().cb_exit.toolTip(), "Exit Game");
}

} // namespace
