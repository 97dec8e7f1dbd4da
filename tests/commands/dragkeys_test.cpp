// The drag puzzle by keyboard: the cursor's walk, the pick-up and the drop through the one
// after-move path, the keys that do nothing while the keyboard carries, and the outline that is
// drawn above the board, never into it.
#include "commands/dragkeys.h"
#include "core/history.h"
#include "core/play_fixture.h"
#include "toolkit/widgets/access.h"
#include "window/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace play_testing;
using rules::cell;
using rules::slot;

using DragKeys = PlayTest;

void key(const std::string& sequence) { ASSERT_TRUE(tk::drive::key(sequence)) << sequence; }

void keys(const std::string& sequence) {
    std::istringstream in(sequence);
    for (std::string k; in >> k;) key(k);
}

const std::vector<int16_t> Swapped01 = {1, 0, 2, 3, 4, 5, 6, 7, 8};

TEST_F(DragKeys, TheCursorWalksTheCellsAndTheTrayWithoutWrapping) {
    struct Case {
        const char* keys;
        rules::Place at;
    };
    // The first cursor key shows the cursor where it stands; the next ones move it.
    const Case cases[] = {
        {"Right", cell(0)},
        {"Right Right Right", cell(2)},
        {"Right Right Right Right Right", cell(2)},
        {"Left Left", cell(0)},
        {"Up Up", cell(0)},
        {"Down Down Down", cell(6)},
        {"Down Down Down Down", slot(0)},
        {"Down Down Down Down Down", slot(0)},
        {"Right Right Right Down Down Down", slot(2)},
        {"Right Right Right Down Down Down Right Left Left Left", slot(0)},
        {"Right Right Down Down Down Up", cell(7)},
    };
    startPuzzle('D', 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        dragkeys::reset(f());
        keys(c.keys);
        EXPECT_TRUE(dragkeys::shown());
        EXPECT_EQ(dragkeys::place(), c.at);
        EXPECT_TRUE(consistent());
    }
}

TEST_F(DragKeys, TheCursorWaitsThroughFindModeAndGoesWithASolve) {
    startPuzzle('D', 3);
    arrange(Swapped01, {Empty, Empty, Empty});
    keys("Right Right");
    key("F"); // find mode: the cursor keys wait
    key("Right");
    key("F");
    EXPECT_EQ(dragkeys::place(), cell(1));
    EXPECT_TRUE(dragkeys::shown());
    key("H"); // the solve step swaps the two pieces: solved
    ASSERT_TRUE(solvedAndWhole());
    EXPECT_FALSE(dragkeys::shown());
    EXPECT_EQ(f().kbcursor, nullptr);
}

TEST_F(DragKeys, AScreenReaderFollowsTheCursor) {
    startPuzzle('D', 2);
    arrange({1, 0, 2, 3}, {Empty, Empty});
    std::vector<std::string> focused;
    tk::access::setEventHook([&](tk::access::Event e, const std::string& name) {
        if (e == tk::access::Event::Focus) focused.push_back(name);
    });
    keys("Right Right Down Down Left");
    tk::access::setEventHook(nullptr);
    EXPECT_EQ(focused,
              (std::vector<std::string>{"piece 2, belongs at row 1 column 2",
                                        "piece 1, belongs at row 1 column 1", "piece 4, home",
                                        "tray slot 2: empty", "tray slot 1: empty"}));
    // The pick-up empties the cell as it is read, and the put-back fills it again.
    std::vector<std::string> renamed;
    tk::access::setEventHook([&](tk::access::Event e, const std::string& name) {
        if (e == tk::access::Event::NameChanged) renamed.push_back(name);
    });
    keys("Up Space Escape");
    tk::access::setEventHook(nullptr);
    EXPECT_EQ(renamed, (std::vector<std::string>{"empty", "piece 3, home"}));
}

TEST_F(DragKeys, SpaceAndEnterPickUpAndDropAsTheMouseDoes) {
    startPuzzle('D', 3);
    arrange(Swapped01, {Empty, Empty, Empty});
    const int before = f().progress->figures().moves;
    keys("Right Space");
    EXPECT_TRUE(dragkeys::carrying());
    EXPECT_EQ(tilemod.DragIndex, 0);
    EXPECT_TRUE(f().tldrag.visible());
    keys("Right Return"); // a swap: both pieces home
    EXPECT_FALSE(dragkeys::carrying());
    EXPECT_EQ(boardHomes(), (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(solvedAndWhole()) << "the drop solved the puzzle";
    EXPECT_EQ(f().progress->figures().moves, before + 1);

    // To the tray and back: a fill each way, counted and undone as mouse drops are.
    startPuzzle('D', 3);
    arrange(Swapped01, {Empty, Empty, Empty});
    keys("Down Down Down Space Down Space"); // cell 6 into slot 0
    EXPECT_EQ(trayHomes(), (std::vector<int16_t>{6, Empty, Empty}));
    EXPECT_EQ(tilemod.Board[6].HomePos, Empty);
    EXPECT_TRUE(consistent());
    keys("Space Up Space"); // and back
    EXPECT_EQ(boardHomes(), Swapped01);
    EXPECT_EQ(trayHomes(), (std::vector<int16_t>{Empty, Empty, Empty}));
    EXPECT_EQ(f().progress->figures().moves, 2);
    key("Ctrl+Z");
    EXPECT_EQ(trayHomes(), (std::vector<int16_t>{6, Empty, Empty}));
    // The outline covers the corner of a cell, where the screen is sampled.
    dragkeys::reset(f());
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragKeys, EscapeAndADropOnItsOwnPlaceCountNothing) {
    startPuzzle('D', 3);
    arrange(Swapped01, {Empty, Empty, Empty});
    for (const char* put : {"Right Space Right Escape", "Right Space Return"}) {
        SCOPED_TRACE(put);
        dragkeys::reset(f());
        keys(put);
        EXPECT_FALSE(dragkeys::carrying());
        EXPECT_EQ(boardHomes(), Swapped01);
        EXPECT_EQ(f().progress->figures().moves, 0);
        dragkeys::reset(f());
        EXPECT_TRUE(consistent(true));
    }
}

TEST_F(DragKeys, WhileTheKeyboardCarriesNoOtherKeyActs) {
    startPuzzle('D', 3);
    arrange(Swapped01, {Empty, Empty, Empty});
    keys("Down Space"); // cell 0, the board's pieces all in place but the first two
    const auto board = boardHomes();
    for (const char* k : {"Ctrl+Z", "H", "F1", "V", "Ctrl+T", "Ctrl+D", "Tab", "Shift+Right"}) {
        SCOPED_TRACE(k);
        key(k);
        EXPECT_TRUE(dragkeys::carrying());
        EXPECT_EQ(boardHomes(), board);
        EXPECT_FALSE(f().hlpdoc.visible());
        EXPECT_FALSE(f().tlrz_s.visible());
        EXPECT_EQ(tilemod.GameType, 'D');
        EXPECT_TRUE(f().tlrz.hasFocus());
    }
    // A command clicked meanwhile: the piece goes back before the command acts.
    tk::drive::click(f().cb_grid);
    EXPECT_FALSE(dragkeys::carrying());
    EXPECT_EQ(tilemod.DragIndex, -1);
    EXPECT_EQ(tilemod.GridColor, GridBlack);
    EXPECT_TRUE(consistent());
    f().tlrz.setFocus(); // the click left the keyboard on the button
    keys("Space");       // the cursor stayed: cell 0 again
    EXPECT_EQ(tilemod.DragIndex, 0);
    // A press on the board puts the piece back first; the press then picks up as ever.
    tk::drive::press(f().tlrz, cellX(4), cellY(4));
    EXPECT_FALSE(dragkeys::carrying());
    EXPECT_FALSE(dragkeys::shown());
    EXPECT_EQ(tilemod.DragIndex, 4);
    tk::drive::release(f(), formX(4), formY(4));
    EXPECT_EQ(boardHomes(), Swapped01);
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragKeys, TheCursorIsAnOutlineAboveTheBoardNotInIt) {
    startPuzzle('D', 3, 60, 45);
    const tk::Color under = f().tlrz.image().pixel(60, 45);
    keys("Right Right Down"); // cell 4, at (60, 45) of the board
    const float x = f().tlrz.left() + 60, y = f().tlrz.top() + 45;
    const tk::Color blue = tk::rgb(0, 128, 255);
    EXPECT_EQ(tk::drive::screenPixel(f(), int(x), int(y)), blue);
    EXPECT_EQ(tk::drive::screenPixel(f(), int(x) + 1, int(y) + 20), blue) << "2 pixels wide";
    EXPECT_NE(tk::drive::screenPixel(f(), int(x) + 2, int(y) + 20), blue);
    EXPECT_EQ(tk::drive::screenPixel(f(), int(x) + 60, int(y) + 45), blue) << "its far lines too";
    EXPECT_EQ(f().tlrz.image().pixel(60, 45), under) << "the board's own pixels are untouched";
    // Gone with the next press on the board, and while the mouse carries.
    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    EXPECT_NE(tk::drive::screenPixel(f(), int(x), int(y)), blue);
    tk::drive::release(f(), formX(0), formY(0));
    EXPECT_FALSE(dragkeys::shown());
}

TEST_F(DragKeys, SpacePressesAButtonOnlyWhenItHasTheFocus) {
    startPuzzle('S', 3);
    EXPECT_TRUE(f().tlrz.hasFocus()) << "the board has the keyboard after a scramble's start";
    key("Space");
    EXPECT_FALSE(f().tlrz_s.visible());
    f().cb_full.setFocus();
    key("Space");
    EXPECT_TRUE(f().tlrz_s.visible()) << "the focused button was pressed";
    key("Escape");
    // Tab goes round the command bar and the board.
    f().cb_exit.setFocus();
    key("Tab");
    EXPECT_TRUE(f().tlrz.hasFocus());
    key("Shift+Tab");
    EXPECT_TRUE(f().cb_exit.hasFocus());
    key("Shift+Tab");
    EXPECT_TRUE(f().cb_min.hasFocus());
    key("Tab");
    key("Tab");
    EXPECT_TRUE(f().tlrz.hasFocus());
    EXPECT_FALSE(dragkeys::shown()) << "a sliding puzzle has no cursor";
    // Its board shows the keyboard's focus by an outline around it, until the keyboard leaves.
    const tk::Color blue = tk::rgb(0, 128, 255);
    const int bx = int(f().tlrz.left()), by = int(f().tlrz.top());
    EXPECT_EQ(tk::drive::screenPixel(f(), bx + 1, by + 30), blue);
    EXPECT_EQ(tk::drive::screenPixel(f(), bx + int(f().tlrz.width()) - 1, by + 30), blue);
    key("Shift+Tab");
    EXPECT_NE(tk::drive::screenPixel(f(), bx + 1, by + 30), blue);

    // In a drag puzzle the board tabbed into shows its cursor; the focus passed on from a
    // button the help panel hides is no Tab.
    startPuzzle('D', 3);
    tk::drive::click(f().cb_helpdoc);
    tk::drive::click(f().hlpdoc);
    EXPECT_FALSE(dragkeys::shown());
    f().cb_exit.setFocus();
    EXPECT_FALSE(dragkeys::shown());
    key("Tab");
    EXPECT_TRUE(dragkeys::shown());
    EXPECT_EQ(dragkeys::place(), cell(0));
}

} // namespace
