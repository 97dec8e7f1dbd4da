#include "commands/findhelp.h"
#include "commands/solving.h"
#include "core/play_fixture.h"
#include "core/playmodel.h"
#include "core/solver.h"
#include "toolkit/widgets/native.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

using namespace play_testing;

using Keys = PlayTest;

void key(const char* sequence) { ASSERT_TRUE(tk::drive::key(sequence)) << sequence; }

// 3 x 3 boards by the home of the piece at each position; piece 8 is the blank.
const std::vector<int16_t> BlankInTheMiddle = {0, 1, 2, 3, 8, 5, 6, 7, 4};
const std::vector<int16_t> BlankTopLeft = {8, 1, 2, 3, 4, 5, 6, 7, 0};

TEST_F(Keys, ArrowMovesThePieceBeyondTheBlankAndUndoTakesItBack) {
    struct Case {
        const char* arrow;
        const std::vector<int16_t>* board;
        int16_t moved; // the cell whose piece slides, -1 for none
    };
    const Case cases[] = {
        {"Left", &BlankInTheMiddle, 5}, {"Right", &BlankInTheMiddle, 3},
        {"Up", &BlankInTheMiddle, 7},   {"Down", &BlankInTheMiddle, 1},
        {"Left", &BlankTopLeft, 1},     {"Up", &BlankTopLeft, 3},
        {"Right", &BlankTopLeft, -1},   {"Down", &BlankTopLeft, -1},
    };
    startPuzzle('S', 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arrow) + " from blank " +
                     std::to_string(c.board == &BlankTopLeft));
        const int16_t blank = c.board == &BlankTopLeft ? 0 : 4;
        arrange(*c.board, {}, blank);
        std::vector<int16_t> want = *c.board;
        if (c.moved >= 0) std::swap(want[size_t(c.moved)], want[size_t(blank)]);
        key(c.arrow);
        EXPECT_EQ(boardHomes(), want);
        EXPECT_EQ(tilemod.BlankPos, c.moved >= 0 ? c.moved : blank);
        EXPECT_TRUE(consistent(true));
        key("Ctrl+Z");
        EXPECT_EQ(boardHomes(), *c.board);
        EXPECT_EQ(tilemod.BlankPos, blank);
        EXPECT_TRUE(consistent(true));
        key("Ctrl+Y");
        EXPECT_EQ(boardHomes(), want);
        EXPECT_TRUE(consistent(true));
    }
}

// A move made after an undo starts a new line of play: the undone move is gone for good.
TEST_F(Keys, AMoveAfterAnUndoLeavesNothingToRedo) {
    startPuzzle('S', 3);
    arrange(BlankInTheMiddle, {}, 4);
    key("Left"); // cell 5 into the blank
    key("Ctrl+Z");
    key("Up");
    key("Left"); // the blank beside cell 5 again, so a stale redo would slide it
    const auto after = boardHomes();
    for (const char* redo : {"Ctrl+Y", "Ctrl+Shift+Z"}) {
        key(redo);
        EXPECT_EQ(boardHomes(), after) << redo;
        EXPECT_EQ(tilemod.BlankPos, 8) << redo;
    }
    key("Ctrl+Z");
    key("Ctrl+Z");
    EXPECT_EQ(boardHomes(), BlankInTheMiddle);
    EXPECT_TRUE(consistent(true));
}

TEST_F(Keys, DropsThroughTheTrayAreUndoneAndRedoneAsDrawn) {
    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 8, 7}, {Empty, Empty, Empty});
    std::vector<std::vector<int16_t>> boards{boardHomes()}, trays{trayHomes()};
    auto slotX = [&](int i) { return f().tlpcs(i).left() + 10 + 4; };
    auto slotY = [&](int i) { return f().tlpcs(i).top() + 10 + 4; };
    dragCell(0, slotX(1), slotY(1)); // board to an empty slot
    dragCell(1, dropX(0), dropY(0)); // board to an empty cell
    dragSlot(1, dropX(1), dropY(1)); // tray to an empty cell
    dragCell(7, dropX(8), dropY(8)); // two pieces into each other's place, the last two
    ASSERT_FALSE(tilemod.PuzzleOn) << "the last drop solves the puzzle";
    // A solved puzzle has no undo.
    key("Ctrl+Z");
    EXPECT_TRUE(solvedAndWhole());

    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 8, 7}, {Empty, Empty, Empty});
    dragCell(0, slotX(1), slotY(1));
    boards.push_back(boardHomes()), trays.push_back(trayHomes());
    dragSlot(1, slotX(2), slotY(2)); // tray to tray
    boards.push_back(boardHomes()), trays.push_back(trayHomes());
    dragCell(1, dropX(0), dropY(0));
    boards.push_back(boardHomes()), trays.push_back(trayHomes());
    dragSlot(2, dropX(1), dropY(1));
    boards.push_back(boardHomes()), trays.push_back(trayHomes());
    dragCell(3, dropX(3), dropY(3)); // back on its own cell: no move
    for (int i = 3; i >= 0; --i) {
        key("Ctrl+Z");
        EXPECT_EQ(boardHomes(), boards[size_t(i)]) << "undo to " << i;
        EXPECT_EQ(trayHomes(), trays[size_t(i)]) << "undo to " << i;
        EXPECT_TRUE(consistent(true)) << "undo to " << i;
    }
    for (int i = 1; i <= 4; ++i) {
        key("Ctrl+Shift+Z");
        EXPECT_EQ(boardHomes(), boards[size_t(i)]) << "redo of " << i;
        EXPECT_EQ(trayHomes(), trays[size_t(i)]) << "redo of " << i;
        EXPECT_TRUE(consistent(true)) << "redo of " << i;
    }
}

TEST_F(Keys, SolveStepsPlayMovesAsTheyAreDrawn) {
    startPuzzle('D', 3);
    arrange({Empty, 2, 1, 3, 4, 5, 8, 7, 6}, {Empty, 0, Empty});
    for (int step = 1; tilemod.PuzzleOn; ++step) {
        const int16_t before = tilemod.RightCount;
        key("H");
        ASSERT_GT(tilemod.RightCount, before) << "step " << step;
        if (tilemod.PuzzleOn) {
            ASSERT_TRUE(consistent(true)) << "step " << step;
        }
        ASSERT_LE(step, 9);
    }
    EXPECT_TRUE(solvedAndWhole());

    startPuzzle('S', 3);
    arrange({1, 2, 5, 0, 4, 8, 3, 6, 7}, {}, 5);
    int steps = 0;
    while (tilemod.PuzzleOn && steps < 40) {
        key("H");
        ++steps;
        if (tilemod.PuzzleOn) {
            ASSERT_TRUE(consistent(true)) << "step " << steps;
        }
    }
    EXPECT_TRUE(solvedAndWhole());
    EXPECT_EQ(steps, 7); // the shortest solution of that board
}

// H waits for its search, and the window goes meanwhile: the step is given up with it, and the
// wait's timer and the service's news, which come after, find no window and touch nothing.
TEST_F(Keys, ASolveStepWaitingWhenTheWindowGoesIsGivenUpWithIt) {
    startPuzzle('S', 4);
    // Korf's first 4 x 4 (turned half round: this game's blank is last), long to search.
    const int korf[] = {14, 13, 15, 7, 11, 12, 9, 5, 6, 0, 2, 1, 4, 8, 10, 3};
    std::vector<int16_t> hard(16);
    for (int p = 0; p < 16; ++p) hard[size_t(15 - p)] = int16_t(15 - korf[p]);
    arrange(hard, {}, int16_t(std::find(hard.begin(), hard.end(), 15) - hard.begin()));
    key("H");
    ASSERT_TRUE(solving::service().waiting());
    main_.reset();
    tk::drive::wait(100);
    EXPECT_FALSE(solving::service().waiting());
    EXPECT_FALSE(mainExists());
}

// A key that reaches the main window in the middle of something else does nothing.
TEST_F(Keys, NoKeyActsWhileTheGameIsBusy) {
    startPuzzle('S', 3);
    arrange(BlankInTheMiddle, {}, 4);
    const auto start = boardHomes();

    // During the find help's animation, whose waits let events run.
    int waits = 0;
    findhelp::setWaitHook([&](int) {
        if (waits++ > 0) return;
        QWidget* w = f().window()->qw;
        QWidget* to = w->focusWidget() ? w->focusWidget() : w;
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier));
        QCoreApplication::postEvent(to,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    });
    key("F");
    clickCell(0);
    findhelp::setWaitHook({});
    EXPECT_GT(waits, 1);
    EXPECT_EQ(boardHomes(), start) << "find help";

    // Under a message box (the type switch's question, answered No).
    testing_support::dialogs().onShown = [](const tk::ScriptedDialogs::Shown&) {
        tk::drive::key("H");
        tk::drive::key("Right");
    };
    testing_support::dialogs().answers.push_back(tk::IdNo);
    key("Ctrl+T");
    testing_support::dialogs().onShown = {};
    EXPECT_EQ(testing_support::dialogs().shown.size(), 1u);
    EXPECT_EQ(boardHomes(), start) << "message box";

    // While a piece is carried (a drag type board: the press alone picks it up).
    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 8, 7}, {Empty, Empty, Empty});
    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    ASSERT_GE(tilemod.DragIndex, 0);
    for (const char* k : {"H", "Ctrl+Z", "Ctrl+N", "V", "F1"}) key(k);
    EXPECT_EQ(tilemod.DragIndex, 0);
    EXPECT_FALSE(f().tlrz_s.visible());
    EXPECT_FALSE(f().hlpdoc.visible());
    tk::drive::release(f(), dropX(0), dropY(0));
    EXPECT_EQ(boardHomes(), (std::vector<int16_t>{1, 0, 2, 3, 4, 5, 6, 8, 7}));
}

TEST_F(Keys, CtrlShiftNShufflesASlidingPuzzleInFullAndScramblesADragOneAsEver) {
    using progress::ScrambleKind;
    startPuzzle('S', 4);
    bool blankMoved = false;
    for (int i = 0; i < 20; ++i) {
        key("Ctrl+Shift+N");
        EXPECT_TRUE(tilemod.PuzzleOn);
        EXPECT_EQ(playModel().kind(), ScrambleKind::Full);
        EXPECT_TRUE(solver::solvable(boardHomes(), 4));
        EXPECT_LT(tilemod.RightCount, 16);
        blankMoved = blankMoved || tilemod.BlankPos != 15;
    }
    EXPECT_TRUE(blankMoved) << "the blank lies anywhere";
    key("Ctrl+N");
    EXPECT_EQ(playModel().kind(), ScrambleKind::Walk) << "the Scramble button's walk";

    // In find mode, as the Scramble button, nothing.
    key("Ctrl+Shift+N");
    key("F");
    ASSERT_TRUE(tilemod.FindMode);
    const auto before = boardHomes();
    key("Ctrl+Shift+N");
    EXPECT_EQ(boardHomes(), before);
    EXPECT_EQ(playModel().kind(), ScrambleKind::Full);

    startPuzzle('D', 3);
    key("Ctrl+Shift+N");
    EXPECT_TRUE(tilemod.PuzzleOn);
    EXPECT_EQ(playModel().kind(), ScrambleKind::Walk) << "a drag deal is of one kind";
}

} // namespace
