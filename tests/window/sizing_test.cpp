#include "support/game.h"
#include "toolkit/screen.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GameTest;

TEST_F(GameTest, WindowIsFixedAndCentredOnEveryScreen) {
    struct Case {
        int sw, sh, left, top;
    };
    const Case cases[] = {
        {1024, 768, 109, 81}, {800, 600, -3, -3}, {1920, 1080, 557, 237}, {1366, 768, 280, 81}};
    for (const auto& c : cases) {
        tk::Screen::overrideSize(c.sw, c.sh);
        f().FrmRzMove();
        EXPECT_EQ(f().width(), 806 * 15);
        EXPECT_EQ(f().height(), 606 * 15);
        EXPECT_EQ(f().scaleWidth(), 800);
        EXPECT_EQ(f().scaleHeight(), 600);
        EXPECT_EQ(f().left(), c.left * 15) << c.sw << "x" << c.sh;
        EXPECT_EQ(f().top(), c.top * 15) << c.sw << "x" << c.sh;
    }
}

TEST_F(GameTest, AnyOtherSizeIsUndone) {
    f().setWidth(1000 * 15);
    EXPECT_EQ(f().width(), 806 * 15);
    EXPECT_EQ(f().left(), 109 * 15);
    f().setHeight(300 * 15);
    EXPECT_EQ(f().height(), 606 * 15);
    EXPECT_EQ(f().top(), 81 * 15);
}

TEST_F(GameTest, MinimisedByThePlatformIsLeftAlone) {
    f().setWindowState(tk::StateMinimized);
    tk::Screen::overrideSize(1920, 1080);
    f().platformStateChanged(tk::StateMinimized);
    EXPECT_EQ(f().left(), 109 * 15); // not laid out while minimised
    f().platformStateChanged(tk::StateNormal);
    EXPECT_EQ(f().left(), 557 * 15); // restored: sized and centred again
}

} // namespace
