// Minimise and restore through the proxy window, with the platform's notifications played as an
// X11 window manager and as a Wayland compositor deliver them.
#include "drive/lib/drive.h"
#include "support/game.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/host.h"
#include "window/tlmin.h"

#include <gtest/gtest.h>

namespace {

class Minimise : public testing_support::GameTest {
protected:
    tk::Form& proxy() { return *f().minForm; }
    void minimise() { tk::drive::click(f().cb_min); }
    void expectMinimised() {
        EXPECT_EQ(tilemod.MinState, 2);
        EXPECT_FALSE(f().isShown());
        ASSERT_TRUE(f().minForm);
        EXPECT_TRUE(proxy().isShown());
        EXPECT_EQ(proxy().windowState(), tk::StateMinimized);
    }
    void expectRestored() {
        EXPECT_EQ(tilemod.MinState, -1);
        EXPECT_TRUE(f().isShown());
        EXPECT_FALSE(f().minForm && f().minForm->isLoaded());
        EXPECT_EQ(f().width(), 806 * 15);
        EXPECT_EQ(f().height(), 606 * 15);
        EXPECT_EQ(f().left(), (1024 / 2 - 806 / 2) * 15);
        EXPECT_EQ(f().top(), (768 / 2 - 606 / 2) * 15);
    }
};

// An X11 window manager maps the new proxy (reporting it normal and activating it), then
// iconifies it; the player's restore is reported as normal again.
TEST_F(Minimise, OnX11TheWindowManagerReportsTheRestore) {
    EXPECT_EQ(tilemod.MinState, -1);
    minimise();
    EXPECT_EQ(proxy().caption(), "Zolta");
    EXPECT_TRUE(proxy().icon() == f().icon());
    tk::host::stateChanged(proxy(), tk::StateNormal); // mapped
    tk::host::activated(proxy());
    tk::host::stateChanged(proxy(), tk::StateMinimized); // iconified
    tk::host::deactivated(proxy());
    tk::drive::wait(400);
    expectMinimised();

    tk::host::stateChanged(proxy(), tk::StateMaximized); // not a restore
    EXPECT_EQ(tilemod.MinState, 2);
    EXPECT_FALSE(f().isShown());
    tk::host::stateChanged(proxy(), tk::StateMinimized);
    expectMinimised();

    tk::host::stateChanged(proxy(), tk::StateNormal); // the player restored it
    expectRestored();

    minimise(); // and once more: every minimise has its own proxy
    tk::host::stateChanged(proxy(), tk::StateMinimized);
    expectMinimised();
    tk::host::stateChanged(proxy(), tk::StateNormal);
    expectRestored();
}

// Wayland reports nothing: Qt says "normal" right after asking to minimise, and the player's
// restore arrives only as activation.
TEST_F(Minimise, OnWaylandActivationRestores) {
    minimise();
    tk::host::stateChanged(proxy(), tk::StateNormal);
    tk::host::deactivated(proxy());
    tk::drive::wait(400);
    expectMinimised();

    tk::host::activated(proxy()); // activated as it mapped, just before the minimise took effect
    tk::host::deactivated(proxy());
    tk::drive::wait(400);
    expectMinimised();

    tk::host::activated(proxy()); // the player picked the taskbar entry
    tk::drive::wait(400);
    expectRestored();
}

TEST_F(Minimise, ClosingTheProxyBringsTheGameBack) {
    minimise();
    proxy().Form_CloseBox();
    expectRestored();
}

TEST_F(Minimise, FindModeKeepsTheGameShown) {
    tilemod.FindMode = true;
    tk::drive::click(f().cb_min);
    EXPECT_EQ(tilemod.MinState, -1);
    EXPECT_TRUE(f().isShown());
    EXPECT_FALSE(f().minForm);
}

TEST_F(Minimise, ThePuzzleComesBackAsItWas) {
    for (char type : {'S', 'D'}) {
        tilemod.GameType = type;
        f().cb_type.tag = std::string(1, type);
        fakePicture(400, 300);
        f().Scramble();
        auto& t = tilemod;
        if (type == 'D') {
            // Two pieces parked in the tray, the board cells they left empty.
            for (int slot : {0, 3}) {
                const int cell = slot + 7;
                t.Tray[size_t(slot)] = t.Board[size_t(cell)];
                t.Board[size_t(cell)].HomePos = -1;
                tk::BitBlt(f().tlpcs(slot), 0, 0, t.TileW, t.TileH, f().tlrz_s,
                           t.Tray[size_t(slot)].SrcX, t.Tray[size_t(slot)].SrcY);
            }
        }
        const TileMod before = t;
        const tk::Surface board = f().tlrz.image();
        std::vector<tk::Surface> tray;
        for (int i = 0; i < TraySlots; ++i) tray.push_back(f().tlpcs(i).image());

        minimise();
        tk::host::stateChanged(proxy(), tk::StateMinimized);
        tk::host::stateChanged(proxy(), tk::StateNormal);
        expectRestored();

        EXPECT_EQ(t.Board, before.Board) << type;
        EXPECT_EQ(t.Tray, before.Tray) << type;
        EXPECT_EQ(t.PuzzleOn, before.PuzzleOn) << type;
        EXPECT_EQ(t.RightCount, before.RightCount) << type;
        EXPECT_EQ(t.TileW, before.TileW) << type;
        EXPECT_TRUE(f().tlrz.image() == board) << type;
        if (type == 'D') {
            // The tray is drawn again from its records: the parked pieces and the empty slots.
            for (int i = 0; i < t.GridSize; ++i) {
                const tk::Surface& s = f().tlpcs(i).image();
                EXPECT_EQ(s.pixel(t.TileW / 2, t.TileH / 2),
                          tray[size_t(i)].pixel(t.TileW / 2, t.TileH / 2))
                    << "slot " << i;
                EXPECT_EQ(s.pixel(0, 0), t.GridColor) << "slot " << i;
            }
            EXPECT_NE(f().tlpcs(0).image().pixel(t.TileW / 2, t.TileH / 2),
                      f().tlpcs(1).image().pixel(t.TileW / 2, t.TileH / 2));
        }
    }
}

} // namespace
