#include "commands/findhelp.h"
#include "core/play_fixture.h"
#include "toolkit/platform/screen.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace play_testing;

// What the player sees during one wait of the answer.
struct Frame {
    int ms;
    bool onBoard; // hlpfr_rz shown, and where (board pixels)
    int bx, by;
    bool onTray; // hlpfr_pcs shown, and where (form pixels)
    int tx, ty;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Frame& f) {
    return o << "{" << f.ms << "ms board " << f.onBoard << " " << f.bx << "," << f.by << " tray "
             << f.onTray << " " << f.tx << "," << f.ty << "}";
}

class FindHelp : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        findhelp::setWaitHook([this](int ms) {
            const tk::Shape& b = f().hlpfr_rz;
            const tk::Shape& t = f().hlpfr_pcs;
            // Hidden markers' places do not matter to the player.
            frames.push_back({ms, b.visible(), b.visible() ? b.x() : 0, b.visible() ? b.y() : 0,
                              t.visible(), t.visible() ? t.x() : 0, t.visible() ? t.y() : 0});
        });
    }
    // The answer: first the marker at (x1, y1) for 600 ms, then four blinks at the home cell.
    std::vector<Frame> answer(const Frame& first, int hx, int hy) {
        std::vector<Frame> v{first};
        for (int i = 0; i < 4; ++i) {
            v.push_back({300, true, hx, hy, false, 0, 0});
            v.push_back({300, false, 0, 0, false, 0, 0});
        }
        return v;
    }
    void expectModeOffAndNothingMoved(const std::vector<int16_t>& board, int16_t right) {
        EXPECT_FALSE(tilemod.FindMode);
        EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
        EXPECT_FALSE(f().hlpfr_rz.visible());
        EXPECT_FALSE(f().hlpfr_pcs.visible());
        EXPECT_EQ(boardHomes(), board);
        EXPECT_EQ(tilemod.RightCount, right);
        EXPECT_TRUE(consistent());
    }
    std::vector<Frame> frames;
};

TEST_F(FindHelp, ButtonTogglesTheModeAndItsPointerOnlyInPlay) {
    tk::drive::click(f().cb_help); // no picture
    EXPECT_FALSE(tilemod.FindMode);
    setUpPicture('S', 3);
    tk::drive::click(f().cb_help); // a picture, not scrambled
    EXPECT_FALSE(tilemod.FindMode);
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);

    f().Scramble();
    tk::drive::click(f().cb_help);
    EXPECT_TRUE(tilemod.FindMode);
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerCustom);
    EXPECT_EQ(f().cb_help.dragIcon.width(), 32);
    tk::drive::click(f().cb_help);
    EXPECT_FALSE(tilemod.FindMode);
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
    EXPECT_TRUE(frames.empty());
}

TEST_F(FindHelp, BoardClickMarksThePieceThenBlinksAtItsHome) {
    for (char type : {'S', 'D'}) {
        SCOPED_TRACE(type);
        startPuzzle(type, 3);
        arrange({0, 5, 2, 3, 4, 1, 6, 8, 7}, {}, 7);
        const auto& t = tilemod;
        const std::vector<int16_t> board = boardHomes();
        const int16_t right = t.RightCount;
        struct Case {
            int16_t pos, home;
        };
        for (const Case c : {Case{1, 5}, Case{2, 2}, Case{5, 1}}) {
            frames.clear();
            tk::drive::click(f().cb_help);
            clickCell(c.pos);
            const int x = (c.pos % 3) * t.TileW, y = (c.pos / 3) * t.TileH;
            const int hx = (c.home % 3) * t.TileW, hy = (c.home / 3) * t.TileH;
            EXPECT_EQ(frames, answer({600, true, x, y, false, 0, 0}, hx, hy)) << "pos " << c.pos;
            expectModeOffAndNothingMoved(board, right);
        }
        EXPECT_EQ(f().hlpfr_rz.width(), t.TileW + 2);
        EXPECT_EQ(f().hlpfr_rz.height(), t.TileH + 2);
    }
}

TEST_F(FindHelp, TrayClickSurroundsTheSlotThenBlinksOnTheBoard) {
    startPuzzle('D', 3);
    arrange({Empty, 1, 2, 3, 4, 5, 6, 7, Empty}, {Empty, 0, 8});
    const auto& t = tilemod;
    struct Case {
        int16_t slot, home;
    };
    for (const Case c : {Case{1, 0}, Case{2, 8}}) {
        frames.clear();
        tk::drive::click(f().cb_help);
        tk::drive::click(f().tlpcs(c.slot));
        const tk::PictureBox& slot = f().tlpcs(c.slot);
        const int hx = (c.home % 3) * t.TileW, hy = (c.home / 3) * t.TileH;
        EXPECT_EQ(frames, answer({600, false, 0, 0, true, slot.x() - 1, slot.y() - 1}, hx, hy));
        EXPECT_EQ(f().hlpfr_pcs.width(), f().hlpfr_rz.width());
        EXPECT_EQ(f().hlpfr_pcs.height(), f().hlpfr_rz.height());
        expectModeOffAndNothingMoved(boardHomes(), t.RightCount);
    }
}

TEST_F(FindHelp, ClickOnNoPieceEndsTheModeShowingNothing) {
    struct Case {
        const char* what;
        char type;
        bool tray;
        float x, y; // board pixels, or the tray slot in x
    };
    const Case cases[] = {
        {"the blank", 'S', false, 2.5f, 2.5f},
        {"an empty cell", 'D', false, 0.5f, 0.5f},
        {"an empty slot", 'D', true, 0, 0},
        {"the board's last column", 'S', false, 3, 0.5f},
        {"the board's last row", 'D', false, 1.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startPuzzle(c.type, 3);
        if (c.type == 'S')
            arrange({1, 0, 2, 3, 4, 5, 6, 7, 8}, {}, 8);
        else
            arrange({Empty, 1, 2, 3, 4, 5, 6, 7, 8}, {Empty, 0});
        const std::vector<int16_t> board = boardHomes();
        const int16_t right = tilemod.RightCount;
        frames.clear();
        tk::drive::click(f().cb_help);
        ASSERT_TRUE(tilemod.FindMode);
        if (c.tray) {
            tk::drive::click(f().tlpcs(int16_t(c.x)));
        } else {
            const float x = c.x * tilemod.TileW, y = c.y * tilemod.TileH;
            tk::drive::press(f().tlrz, x, y);
            tk::drive::release(f(), f().tlrz.left() + x, f().tlrz.top() + y);
        }
        EXPECT_TRUE(frames.empty());
        expectModeOffAndNothingMoved(board, right);
    }
}

TEST_F(FindHelp, ModeLeavesScrambleAndTypeAloneAndIsRefusedMidDrag) {
    startPuzzle('D', 3);
    const std::vector<int16_t> board = boardHomes();
    tk::drive::click(f().cb_help);
    ASSERT_TRUE(tilemod.FindMode);
    tk::drive::click(f().cb_scramble);
    tk::drive::click(f().cb_type);
    EXPECT_EQ(boardHomes(), board);
    EXPECT_EQ(tilemod.GameType, 'D');
    EXPECT_TRUE(testing_support::dialogs().shown.empty());
    tk::drive::click(f().cb_help);
    ASSERT_FALSE(tilemod.FindMode);

    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    f().cb_help_Click(); // the space bar on the focused button while carrying
    EXPECT_FALSE(tilemod.FindMode);
    tk::drive::release(f(), dropX(1), dropY(1));
    std::vector<int16_t> swapped = board;
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(boardHomes(), swapped);
    EXPECT_TRUE(consistent());
}

TEST_F(FindHelp, ClickDuringTheAnswerPlaysAsUsual) {
    startPuzzle('S', 3);
    arrange({0, 1, 2, 3, 4, 5, 6, 8, 7}, {}, 7);
    bool clicked = false;
    findhelp::setWaitHook([&](int) {
        if (!clicked) clicked = true, clickCell(6); // next to the blank
    });
    tk::drive::click(f().cb_help);
    clickCell(4);
    EXPECT_EQ(tilemod.BlankPos, 6);
    EXPECT_FALSE(tilemod.FindMode);
    EXPECT_TRUE(consistent());
}

} // namespace
