#include "drive/lib/drive.h"
#include "support/game.h"
#include "toolkit/platform/screen.h"
#include "toolkit/widgets/host.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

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
    tk::host::stateChanged(f(), tk::StateMinimized);
    EXPECT_EQ(f().left(), 109 * 15); // not laid out while minimised
    tk::host::stateChanged(f(), tk::StateNormal);
    EXPECT_EQ(f().left(), 557 * 15); // restored: sized and centred again
}

// Every new layout empties the tray slots; in drag play the pieces parked there must come back,
// whatever asked for the layout.
TEST_F(GameTest, ALayoutInDragPlayKeepsTheTrayDrawn) {
    const std::function<void(tlmain&)> relayouts[] = {
        [](tlmain& m) { // the window manager minimises and restores the window itself
            tk::host::stateChanged(m, tk::StateMinimized);
            tk::host::stateChanged(m, tk::StateNormal);
        },
        [](tlmain& m) { m.setWidth(1000 * 15); }, // and undoes any other size
    };
    for (size_t k = 0; k < std::size(relayouts); ++k) {
        auto& t = tilemod;
        t.GameType = 'D';
        f().cb_type.tag = "D";
        fakePicture(400, 300);
        f().Scramble();
        for (int slot : {0, 2}) { // parked the way a player parks them
            const tk::Control& target = f().tlpcs(slot);
            tk::drive::press(f().tlrz, float(slot * t.TileW + 5), 5);
            const float x = target.left() + 10 + 4, y = target.top() + 10 + 4;
            tk::drive::move(f(), x, y);
            tk::drive::release(f(), x, y);
        }
        ASSERT_GE(t.Tray[0].HomePos, 0);
        ASSERT_GE(t.Tray[2].HomePos, 0);

        relayouts[k](f());
        for (int i = 0; i < t.GridSize; ++i) {
            const TileRec& r = t.Tray[size_t(i)];
            const tk::Color want = r.HomePos >= 0 ? f().tlrz_s.image().pixel(r.SrcX + 9, r.SrcY + 9)
                                                  : f().tlblank.image().pixel(9, 9);
            EXPECT_EQ(f().tlpcs(i).image().pixel(9, 9), want) << "relayout " << k << " slot " << i;
        }
    }
}

} // namespace
