// The progress panels on the real main window: what counts as a move, the clock, the fewest
// moves left, the result and record at a solve, the records file and a save's own figures.
#include "commands/solving.h"
#include "core/nearsearch.h"
#include "core/play_fixture.h"
#include "core/solver.h"
#include "library/libfrm.h"
#include "savefile/records.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/widgets/host.h"
#include "window/progress.h"
#include "window/tlmin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace play_testing;
using testing_support::dialogs;
using testing_support::fileBytes;
using testing_support::writeBytes;

void key(const char* sequence) { ASSERT_TRUE(tk::drive::key(sequence)) << sequence; }

class Progress : public PlayTest {
protected:
    PuzzleProgress& progress() { return *f().progress; }
    ProgressFigures figures() { return progress().figures(); }
    int moves() { return figures().moves; }

    // A puzzle of a real picture file, as "Open Image" and "Scramble Pieces" make it, so that
    // it can be saved and loaded.
    void startRealPuzzle(char type, int16_t grid) {
        const fs::path picture = folder() / "picture.bmp";
        if (!fs::exists(picture)) {
            tk::Surface s(360, 270);
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    s.setPixel(x, y, tk::rgb(x * 7 & 0xFF, y * 5 & 0xFF, (x + y) & 0xFF));
            ASSERT_TRUE(tk::saveBmp(s, picture));
        }
        auto& t = tilemod;
        if (t.GameType != type) f().cb_type_Click();
        t.GridSize = grid;
        t.TileCount = int16_t(grid * grid);
        t.PicPath = picture.native();
        f().LoadPic("Load");
        ASSERT_FALSE(t.PicPath.empty());
        f().Scramble();
    }

    // A fresh start of the game in the same program folder.
    void restart() {
        main_.reset();
        tilemod = TileMod{};
        main_ = std::make_unique<tlmain>();
        main_->show();
    }

    std::string caption(const std::string& label) {
        auto* l = dynamic_cast<tk::Label*>(f().findControl(label));
        return l ? l->caption : "(no " + label + ")";
    }
    bool panelShown() {
        auto* l = f().findControl("lblprogress_l(0)");
        return l && l->visible();
    }

    // The arrow that slides the piece at `cell` into the blank.
    static const char* arrowFor(int16_t cell) {
        const int b = tilemod.BlankPos, n = tilemod.GridSize;
        if (cell == b + 1) return "Left";
        if (cell == b - 1) return "Right";
        if (cell == b + n) return "Up";
        return "Down";
    }

    // Plays a shortest solution of the sliding board in play with the arrows.
    int solveWithArrows() {
        const auto plan = solver::solveSliding(boardHomes(), tilemod.GridSize);
        EXPECT_TRUE(plan);
        if (!plan) return 0;
        for (int16_t cell : *plan) key(arrowFor(cell));
        return int(plan->size());
    }
};

// What counts as a move, and the count of slides, undo and the solve, are the play model's
// (tests/core/playmodel_test.cpp); here every way of dropping reaches it once.
TEST_F(Progress, EveryWayOfMovingCountsOnceAndNothingElseCounts) {
    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 8, 7}, {Empty, Empty, Empty});
    auto slotX = [&](int i) { return f().tlpcs(i).left() + 10 + 4; };
    auto slotY = [&](int i) { return f().tlpcs(i).top() + 10 + 4; };
    struct Step {
        const char* what;
        std::function<void()> act;
        int moves;
    };
    const Step steps[] = {
        {"board to a tray slot", [&] { dragCell(0, slotX(1), slotY(1)); }, 1},
        {"put back on its own cell", [&] { dragCell(2, dropX(2), dropY(2)); }, 1},
        {"put back by a drop on nothing", [&] { dragCell(3, 790, 590); }, 1},
        {"tray to the empty cell", [&] { dragSlot(1, dropX(0), dropY(0)); }, 2},
        {"undo", [&] { key("Ctrl+Z"); }, 1},
        {"redo", [&] { key("Ctrl+Y"); }, 2},
        {"a solve step", [&] { key("H"); }, 3},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(moves(), s.moves) << s.what;
    }
    EXPECT_TRUE(figures().helped) << "a solve step was played";
    EXPECT_EQ(caption("lblprogress_r(3)"), "Helped: no record");
    EXPECT_EQ(figures().fewest, 1) << "the last two pieces change places";
}

TEST_F(Progress, ANewPuzzleStartsFromNothing) {
    struct Case {
        const char* what;
        std::function<void(tlmain&)> act;
    };
    const Case cases[] = {
        {"scramble", [](tlmain& f) { f.cb_scramble_Click(); }},
        {"type switch",
         [](tlmain& f) {
             dialogs().answers.push_back(tk::IdYes);
             f.cb_type_Click();
         }},
        {"new picture", [](tlmain& f) { f.LoadPic("Load"); }},
        {"the library left by Cancel, which puts the picture away",
         [](tlmain& f) {
             testing_support::browseLibrary(f, [](libfrm& d) { tk::drive::click(d.cb_cancel); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRealPuzzle('S', 3);
        solveWithArrows();
        ASSERT_FALSE(tilemod.PuzzleOn);
        EXPECT_FALSE(figures().result.empty());
        c.act(f());
        EXPECT_EQ(moves(), 0);
        EXPECT_TRUE(figures().result.empty()) << "the result stays only until a new puzzle";
    }
}

TEST_F(Progress, AShortestSolveWithTheArrowsSetsARecordKeptAcrossARestart) {
    startRealPuzzle('S', 3);
    const auto start = figures().fewest;
    const int played = solveWithArrows();
    ASSERT_TRUE(start);
    EXPECT_EQ(played, *start);
    ASSERT_TRUE(solvedAndWhole());
    const ProgressFigures done = figures();
    EXPECT_EQ(done.moves, played);
    ASSERT_TRUE(done.best);
    EXPECT_EQ(done.best->moves, played);
    EXPECT_EQ(done.result.at(1), std::to_string(played) + " moves");
    EXPECT_EQ(done.result.at(3), "fewest " + std::to_string(played));
    EXPECT_EQ(done.result.back(), "new record!");
    EXPECT_EQ(caption("lblprogress_r(5)"), "Solved!");

    restart();
    EXPECT_EQ(f().findControl("lblprogress_l(0)"), nullptr)
        << "no panel is drawn before a puzzle is begun";
    tilemod.GridSize = 3;
    const auto kept = progress().best();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->moves, played);
    tilemod.GameType = 'D';
    EXPECT_FALSE(progress().best()) << "records are kept by game type";

    // A helped solve sets none, even the shortest.
    restart();
    startRealPuzzle('S', 3);
    solver::Homes before = boardHomes();
    key("Right"), key("Left"), key("Ctrl+Z"), key("Ctrl+Z"); // back where the scramble was
    ASSERT_EQ(boardHomes(), before);
    for (int i = 0; i < 40 && tilemod.PuzzleOn; ++i) {
        key("H");
        for (int w = 0; w < 200 && solving::service().waiting(); ++w) tk::drive::wait(5);
    }
    ASSERT_FALSE(tilemod.PuzzleOn);
    EXPECT_EQ(figures().result.back(), "helped: no record");
    EXPECT_EQ(caption("lblprogress_r(3)"), "") << "the result says it, once";
    EXPECT_EQ(progress().best()->moves, played);
}

TEST_F(Progress, PiecesHomeCountsThePicturesPiecesAndNotTheGap) {
    startPuzzle('S', 3);
    arrange({0, 1, 2, 3, 4, 5, 6, 8, 7}, {}, 7); // the gap beside its home
    progress().refresh();
    EXPECT_EQ(figures().home, 7);
    EXPECT_EQ(figures().total, 8);
    EXPECT_EQ(caption("lblprogress_l(5)"), "7/8");
    key("Left"); // the last piece home, and the gap with it
    ASSERT_FALSE(tilemod.PuzzleOn);
    EXPECT_EQ(caption("lblprogress_l(5)"), "8/8");

    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 7, 8}, {Empty, Empty, Empty});
    progress().refresh();
    EXPECT_EQ(caption("lblprogress_l(5)"), "7/9");
}

TEST_F(Progress, ADamagedRecordsFileIsStartedAnewWithoutAWord) {
    const fs::path records = folder() / "zolta.records";
    for (const testing_support::Bytes& junk :
         {testing_support::Bytes{'x', 'y'}, testing_support::Bytes(5000, 0xFF)}) {
        restart();
        writeBytes(records, junk);
        startRealPuzzle('S', 2);
        EXPECT_FALSE(progress().best());
        solveWithArrows();
        ASSERT_FALSE(tilemod.PuzzleOn);
        EXPECT_TRUE(dialogs().shown.empty());
        const auto table = records::decodeTable(fileBytes(records));
        ASSERT_TRUE(table) << "the next record replaces the damaged file";
        EXPECT_EQ(table->size(), 1u);
    }
    EXPECT_FALSE(fs::exists(folder() / "zolta.pzl"));
}

TEST_F(Progress, TheClockRunsFromTheFirstMoveAndHoldsWhileMinimised) {
    startPuzzle('S', 3);
    tk::sleepMs(10'000);
    EXPECT_EQ(figures().seconds, 0) << "it waits for the first move";
    arrange({0, 1, 2, 3, 4, 5, 6, 8, 7}, {}, 7);
    key("Right");
    tk::sleepMs(5'000);
    EXPECT_EQ(figures().seconds, 5);
    progress().refresh(); // as the panel's own tick does each second
    EXPECT_EQ(caption("lblprogress_l(3)"), "0:05");

    // The game's own minimise, through the proxy window.
    tk::drive::click(f().cb_min);
    tk::host::stateChanged(*f().minForm, tk::StateMinimized);
    tk::sleepMs(60'000);
    tk::host::stateChanged(*f().minForm, tk::StateNormal); // the player restores it
    ASSERT_EQ(tilemod.MinState, -1);
    EXPECT_EQ(figures().seconds, 5);

    // The window manager's.
    tk::drive::minimize(f());
    tk::sleepMs(60'000);
    tk::drive::restore(f());
    EXPECT_EQ(figures().seconds, 5);

    // The full image and the help panel do not stop it.
    f().cb_full_Click();
    tk::sleepMs(3'000);
    f().tlrz_s_Click();
    EXPECT_EQ(figures().seconds, 8);
    key("Left");
    key("Left"); // the solve stops it
    ASSERT_FALSE(tilemod.PuzzleOn);
    tk::sleepMs(50'000);
    EXPECT_EQ(figures().seconds, 8);
}

TEST_F(Progress, ASavesFiguresComeBackWithItsLoadAndWithNoOtherSave) {
    const fs::path progressFile = folder() / "zolta.progress";
    startRealPuzzle('S', 3);
    const auto start = figures().fewest;
    arrange(boardHomes(), {}, tilemod.BlankPos);
    const int n = tilemod.GridSize;
    auto anyMove = [&] { key(tilemod.BlankPos % n > 0 ? "Right" : "Left"); };
    anyMove();
    anyMove();
    tk::sleepMs(7'000);
    key("H");
    for (int w = 0; w < 200 && solving::service().waiting(); ++w) tk::drive::wait(5);
    f().cb_save_Click();
    ASSERT_EQ(dialogs().shown.back().text, "Puzzle Saved");
    const testing_support::Bytes firstFigures = fileBytes(progressFile);
    anyMove();

    f().cb_load_Click();
    ProgressFigures back = figures();
    EXPECT_EQ(back.moves, 3);
    EXPECT_EQ(back.seconds, 7);
    EXPECT_TRUE(back.helped);

    // A puzzle saved with none of these helps.
    startRealPuzzle('S', 3);
    anyMove();
    f().cb_save_Click();
    f().cb_load_Click();
    EXPECT_EQ(figures().moves, 1);
    EXPECT_FALSE(figures().helped);

    // The figures of another save are not taken, nor are missing ones: the moves are not
    // known, so it sets no record, and says why.
    writeBytes(progressFile, firstFigures);
    f().cb_load_Click();
    EXPECT_EQ(figures().moves, 0);
    EXPECT_TRUE(figures().lost);
    EXPECT_FALSE(figures().helped) << "no H was pressed";
    EXPECT_EQ(caption("lblprogress_r(3)"), "Loaded: no record");
    fs::remove(progressFile);
    f().cb_load_Click();
    EXPECT_TRUE(figures().lost);
    anyMove();
    f().cb_save_Click();
    EXPECT_FALSE(fs::exists(progressFile)) << "saved again, its figures are still not known";
    f().cb_load_Click();
    EXPECT_TRUE(figures().lost);
    const auto recordsBefore = fs::exists(folder() / "zolta.records")
                                   ? fileBytes(folder() / "zolta.records")
                                   : testing_support::Bytes{};
    solveWithArrows();
    ASSERT_FALSE(tilemod.PuzzleOn);
    EXPECT_EQ(figures().result.back(), "loaded: no record");
    EXPECT_EQ(caption("lblprogress_r(3)"), "");
    EXPECT_EQ(fs::exists(folder() / "zolta.records") ? fileBytes(folder() / "zolta.records")
                                                     : testing_support::Bytes{},
              recordsBefore);
    (void)start;
}

TEST_F(Progress, TheSaveItselfIsTheSameWithTheFiguresBesideIt) {
    startRealPuzzle('D', 3);
    dragCell(0, dropX(1), dropY(1));
    f().cb_save_Click();
    const auto withFigures = fileBytes(tilemod.SavePath);
    fs::remove(tilemod.SavePath);
    // The same puzzle saved where the figures cannot be written.
    fs::remove(folder() / "zolta.progress");
    fs::create_directory(folder() / "zolta.progress");
    f().cb_save_Click();
    EXPECT_EQ(dialogs().shown.back().text, "Puzzle Saved");
    EXPECT_EQ(fileBytes(tilemod.SavePath), withFigures);
}

// 2 x 2 has twelve boards, all searched; 3 x 3 a sample of its 181 440.
TEST_F(Progress, FewestMovesLeftIsTheDistanceOfABreadthFirstSearch) {
    for (int16_t n : {2, 3}) {
        SCOPED_TRACE(n);
        const int cells = n * n;
        solver::Homes goal(static_cast<size_t>(cells));
        for (int p = 0; p < cells; ++p) goal[size_t(p)] = int16_t(p);
        std::map<solver::Homes, int> dist{{goal, 0}};
        std::deque<solver::Homes> queue{goal};
        while (!queue.empty()) {
            const solver::Homes s = queue.front();
            queue.pop_front();
            const int b = int(std::find(s.begin(), s.end(), cells - 1) - s.begin());
            for (int q : {b - 1, b + 1, b - n, b + n}) {
                if (q < 0 || q >= cells || (q / n != b / n && q % n != b % n)) continue;
                solver::Homes t = s;
                std::swap(t[size_t(b)], t[size_t(q)]);
                if (dist.emplace(t, dist[s] + 1).second) queue.push_back(t);
            }
        }
        startPuzzle('S', n);
        std::vector<std::pair<solver::Homes, int>> boards(dist.begin(), dist.end());
        std::mt19937 gen(5);
        if (n == 3) {
            std::shuffle(boards.begin(), boards.end(), gen);
            boards.resize(12);
        }
        for (const auto& [board, d] : boards) {
            const int16_t blank =
                int16_t(std::find(board.begin(), board.end(), cells - 1) - board.begin());
            arrange(board, {}, blank);
            EXPECT_EQ(figures().fewest, d) << testing::PrintToString(board);
        }
    }
}

TEST_F(Progress, FourByFourComesFromTheServiceAndLargerShowABound) {
    startPuzzle('S', 4);
    // Twelve moves from solved along the edge.
    std::vector<int16_t> board(16);
    for (int p = 0; p < 16; ++p) board[size_t(p)] = int16_t(p);
    arrange(board, {}, 15);
    for (const char* k : {"Down", "Down", "Down", "Right", "Right", "Right", "Up", "Up", "Up",
                          "Left", "Left", "Left"})
        key(k);
    const auto want = solver::solveSliding(boardHomes(), 4);
    ASSERT_TRUE(want);
    // The service's answer reaches the panel through the event loop.
    const std::string shown = std::to_string(want->size());
    for (int w = 0; w < 1000 && caption("lblprogress_l(7)") != shown; ++w) tk::drive::wait(5);
    EXPECT_EQ(figures().fewest, int(want->size()));
    EXPECT_EQ(caption("lblprogress_l(7)"), shown);

    // Korf's first 4 x 4, 57 moves (turned half round: this game's blank is last): its search
    // takes long enough to be seen, and Escape gives it up.
    const int korf[] = {14, 13, 15, 7, 11, 12, 9, 5, 6, 0, 2, 1, 4, 8, 10, 3};
    std::vector<int16_t> hard(16);
    for (int p = 0; p < 16; ++p) hard[size_t(15 - p)] = int16_t(15 - korf[p]);
    ASSERT_TRUE(solver::solvable(hard, 4));
    arrange(hard, {}, int16_t(std::find(hard.begin(), hard.end(), 15) - hard.begin()));
    key("H");
    EXPECT_TRUE(figures().searching);
    EXPECT_EQ(caption("lblprogress_r(4)"), "Searching\u2026");
    EXPECT_EQ(caption("lblprogress_l(7)"), "\u2026") << "a neutral mark until it is known";
    key("Escape");
    EXPECT_FALSE(figures().searching);
    tk::drive::wait(20);
    EXPECT_EQ(caption("lblprogress_r(4)"), "");
    // The search of the board goes on for the panel, with no cap, until it has the figure.
    solving::service().wait();
    for (int w = 0; w < 100 && caption("lblprogress_l(7)") != "57"; ++w) tk::drive::wait(5);
    EXPECT_EQ(caption("lblprogress_l(7)"), "57");

    // From 5 x 5 up no exact figure is had: a proven bound, worded as one; on 5 x 5 the larger of
    // that and the 5 x 5 tables' once the data file has been read, which the panels never wait for.
    for (const int16_t n : {5, 11}) {
        startPuzzle('S', n);
        EXPECT_FALSE(figures().fewest);
        int expected = solver::lowerBound(boardHomes(), n);
        if (n == 5) {
            std::optional<int> tables;
            for (int w = 0; w < 400 && !(tables = solver::gameBound5(boardHomes())); ++w)
                tk::drive::wait(5);
            ASSERT_TRUE(tables);
            expected = std::max(expected, *tables);
            // The panels hear of it from the service.
            const std::string atLeast = "at least " + progress::movesText(expected);
            for (int w = 0; w < 100 && caption("lblprogress_l(7)") != atLeast; ++w)
                tk::drive::wait(5);
        }
        const auto bound = figures().fewestAtLeast;
        ASSERT_TRUE(bound) << n;
        EXPECT_EQ(*bound, expected);
        EXPECT_EQ(caption("lblprogress_l(6)"), "Fewest moves left");
        EXPECT_EQ(caption("lblprogress_l(7)"), "at least " + progress::movesText(*bound));
        // And again after a move, of the board it left.
        const int before = moves();
        key("Down");
        if (moves() == before) key("Up");
        ASSERT_EQ(moves(), before + 1);
        expected = solver::lowerBound(boardHomes(), n);
        if (n == 5) expected = std::max(expected, solver::gameBound5(boardHomes()).value_or(0));
        EXPECT_EQ(figures().fewestAtLeast, expected);
        EXPECT_EQ(caption("lblprogress_l(7)"), "at least " + progress::movesText(expected));
    }
}

// Only an edited save holds one: the board is named unsolvable, nothing is searched, and H does
// nothing, while every other move goes on as ever.
TEST_F(Progress, ABoardThatCannotBeSolvedSaysSoAndHDoesNothing) {
    for (const int16_t n : {3, 4, 6}) {
        SCOPED_TRACE(n);
        startPuzzle('S', n);
        std::vector<int16_t> board(size_t(n * n));
        for (int p = 0; p < n * n; ++p) board[size_t(p)] = int16_t(p);
        std::swap(board[0], board[1]);
        arrange(board, {}, int16_t(n * n - 1));
        const int started = solving::service().started();
        EXPECT_TRUE(figures().unsolvable);
        EXPECT_FALSE(figures().fewest);
        EXPECT_FALSE(figures().fewestAtLeast);
        EXPECT_EQ(caption("lblprogress_r(10)"), "This board cannot be solved");
        EXPECT_EQ(caption("lblprogress_l(7)"), "");
        key("H");
        tk::drive::wait(20);
        EXPECT_EQ(boardHomes(), board);
        EXPECT_FALSE(solving::service().waiting());
        EXPECT_EQ(moves(), 0);
        key("Down");
        EXPECT_EQ(moves(), 1) << "the other moves go on";
        EXPECT_EQ(caption("lblprogress_r(10)"), "This board cannot be solved");
        EXPECT_EQ(solving::service().started(), started);
    }
    // A board that can be solved clears the words.
    startPuzzle('S', 4);
    EXPECT_FALSE(figures().unsolvable);
    EXPECT_EQ(caption("lblprogress_r(10)"), "");
}

TEST_F(Progress, ThePanelsHideWithTheCommandBarAndTakeNoMouseInput) {
    startPuzzle('D', 3);
    ASSERT_TRUE(panelShown());
    f().cb_helpdoc_Click();
    EXPECT_FALSE(panelShown());
    f().hlpdoc_Click();
    EXPECT_TRUE(panelShown());
    f().cb_full_Click();
    EXPECT_FALSE(panelShown());
    f().tlrz_s_Click();
    EXPECT_TRUE(panelShown());

    // A piece let go over a panel lands nowhere: the release is the form's, and puts it back.
    arrange({1, 0, 2, 3, 4, 5, 6, 7, 8}, {Empty, Empty, Empty});
    auto* figure = f().findControl("lblprogress_l(1)");
    ASSERT_TRUE(figure);
    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    tk::drive::move(f(), figure->left() + 5, figure->top() + 5);
    EXPECT_TRUE(f().tldrag.visible()) << "carried over the panel";
    tk::drive::release(f(), figure->left() + 5, figure->top() + 5);
    EXPECT_EQ(moves(), 0);
    EXPECT_TRUE(consistent(true));
    // A press on a panel is the form's too, and starts nothing.
    tk::drive::pressForm(f(), figure->left() + 5, figure->top() + 5);
    tk::drive::release(f(), figure->left() + 5, figure->top() + 5);
    EXPECT_EQ(tilemod.DragIndex, -1);
}

} // namespace
