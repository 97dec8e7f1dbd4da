// The play model without a window: what it counts, what undo and redo take back, the solve, a
// board replaced, and the order its listeners hear of it all.
#include "core/playmodel.h"

#include "core/rules.h"
#include "core/shuffle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rules::cell;
using rules::slot;

constexpr int16_t Empty = -1;

// A board of the given homes (and tray, for the drag type), in play.
TileMod puzzle(char type, int16_t grid, const std::vector<int16_t>& board,
               const std::vector<int16_t>& tray = {}) {
    // No window is involved, so the source corners are left at their defaults; only homes, blank
    // and counts matter to the rules and the model.
    TileMod t;
    t.GameType = type;
    t.GridSize = grid;
    t.TileCount = int16_t(grid * grid);
    t.Board.assign(size_t(t.TileCount) + 1, TileRec{});
    t.Board.back().HomePos = t.TileCount;
    for (int16_t p = 0; p < t.TileCount; ++p) {
        t.Board[size_t(p)].HomePos = board.at(size_t(p));
        // The blank's cell is read off the board: {0, 1, 2, 3, 4, 5, 6, 8, 7} on 3 x 3 gives
        // BlankPos 7. In the drag type the highest home is an ordinary piece.
        if (board[size_t(p)] == t.TileCount - 1 && type == 'S') t.BlankPos = p;
    }
    for (int i = 0; i < TraySlots; ++i)
        t.Tray[size_t(i)].HomePos = size_t(i) < tray.size() ? tray[size_t(i)] : Empty;
    t.RightCount = shuffle::countHome(t.Board, t.TileCount);
    t.PuzzleOn = true;
    return t;
}

// Writes down what it is told, as "name:event".
class Recorder : public PlayListener {
public:
    // The log is held by reference, so several recorders can write to one log and show the order
    // in which they were told. It must outlive them.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void moved(const rules::Change& c, MoveBy by) override {
        // Indexed by the value of MoveBy, so the names have to stay in the order of that enum.
        static const char* const names[] = {"player", "undo", "redo", "help"};
        log_.push_back(name_ + ":moved " + names[int(by)] + (c.solved ? " solved" : ""));
        // Runs while the model is still telling its listeners, which lets a test change the list
        // of listeners in the middle of it.
        if (onMoved) onMoved();
    }
    void replaced(Why) override { log_.push_back(name_ + ":replaced"); }
    void solved(const progress::Result& r) override {
        log_.push_back(name_ + ":solved");
        result = r;
    }
    void gaveUp() override { log_.push_back(name_ + ":gaveUp"); }
    progress::Result result;
    std::function<void()> onMoved;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// A 3 x 3 sliding board one slide from solved (the blank, home 8, at 7), the model told of it.
class PlayFixture : public testing::Test {
protected:
    // The order of these members matters: the model is built on t and the recorder on log, so each
    // has to come after what it uses.
    TileMod t = puzzle('S', 3, {0, 1, 2, 3, 4, 5, 6, 8, 7});
    PlayModel model{t};
    std::vector<std::string> log;
    Recorder rec{log, "r"};

    void SetUp() override {
        model.addListener(&rec);
        model.replaced(Why::Dealt);
        // Drops the "replaced" entry made by the setup, so a test's log starts with its own
        // events.
        log.clear();
    }
    // The recorder is declared after the model and so destroyed before it; taking it off here
    // keeps the model from holding a pointer to a dead listener.
    void TearDown() override { model.removeListener(&rec); }
    // A slide of the piece at `cell`, taken in at `now`.
    rules::Change slide(int16_t at, int64_t now, MoveBy by = MoveBy::Player) {
        const rules::Change c = rules::slide(t, at);
        model.apply(c, by, now);
        return c;
    }
    void undo(int64_t now) {
        const rules::Change* c = model.history().lastDone();
        ASSERT_NE(c, nullptr);
        // revert() puts the board back and returns the change that did so, which the model takes
        // in as an undo.
        model.apply(rules::revert(t, *c), MoveBy::Undo, now);
    }
    void redo(int64_t now) {
        const rules::Change* c = model.history().lastUndone();
        ASSERT_NE(c, nullptr);
        const rules::Change again = *c;
        // A redo plays the move afresh: the board stands as it did before that move, so the piece
        // is again at the cell it left, from.index.
        model.apply(rules::slide(t, again.from.index), MoveBy::Redo, now);
    }
};

using PlayCounting = PlayFixture;

TEST_F(PlayCounting, EachMoveCountsOnceAndTheClockRunsFromTheFirst) {
    slide(0, 1'000); // not next to the blank: no move
    EXPECT_EQ(model.tally().moves(), 0);
    EXPECT_FALSE(model.tally().running()) << "the clock waits for a move";
    slide(4, 5'000); // the piece above the blank
    EXPECT_EQ(model.tally().moves(), 1);
    slide(3, 6'000);
    undo(7'000);
    EXPECT_EQ(model.tally().moves(), 1) << "an undone move is taken off";
    redo(8'000);
    EXPECT_EQ(model.tally().moves(), 2) << "a redone one counts again";
    // The clock started with the first real move at 5'000, not with the refused one at 1'000, so
    // 9'000 gives 4 seconds. The undo and redo between do not restart it.
    EXPECT_EQ(model.tally().seconds(9'000), 4);
    EXPECT_FALSE(model.tally().helped());
    slide(4, 9'000, MoveBy::Help);
    EXPECT_TRUE(model.tally().helped()) << "a solve step sets no record";
    undo(9'500);
    EXPECT_TRUE(model.tally().helped()) << "even undone";
}

TEST_F(PlayCounting, NoTimePassesWhileTheGameIsAway) {
    slide(4, 10'000);
    model.setAway(true, 12'000);
    slide(3, 20'000); // a move while away starts nothing
    // Only 10'000 to 12'000 has counted, 2 seconds, although a move was made at 20'000 and the
    // question comes at 90'000.
    EXPECT_EQ(model.tally().seconds(90'000), 2);
    model.setAway(false, 90'000);
    // The 2 seconds from before plus 90'000 to 93'000 make 5.
    EXPECT_EQ(model.tally().seconds(93'000), 5);
    EXPECT_EQ(model.tally().moves(), 2);
}

TEST(PlayCountingDrops, ADropBackOnItsPlaceOrOnNothingIsNoMove) {
    // A 2 x 2 drag board with piece 3 in the tray and cell 3 empty.
    TileMod t = puzzle('D', 2, {1, 0, 2, Empty}, {3});
    PlayModel model(t);
    model.replaced(Why::Dealt);
    struct Case {
        const char* what;
        rules::Place from, to;
        int moves;
    };
    // The cases share one board and run in order, so moves is the running total, not the count for
    // that case. The last exchange brings homes 1 and 0 into place and completes the board.
    const Case cases[] = {
        {"on its own cell", cell(0), cell(0), 0},
        {"on nothing", cell(1), rules::nowhere(), 0},
        {"tray to the empty cell", slot(0), cell(3), 1},
        {"two cells exchanged", cell(0), cell(1), 2},
    };
    for (const Case& c : cases) {
        model.apply(rules::drop(t, c.from, c.to), MoveBy::Player, 1'000);
        EXPECT_EQ(model.tally().moves(), c.moves) << c.what;
    }
    EXPECT_EQ(t.RightCount, t.TileCount);
}

using PlayHistory = PlayFixture;

TEST_F(PlayHistory, UndoAndRedoGoBackAndForthAndANewMoveForgetsWhatWasUndone) {
    const std::vector<TileRec> start = t.Board;
    slide(4, 1'000);
    slide(3, 2'000);
    const std::vector<TileRec> afterTwo = t.Board;
    undo(3'000);
    undo(4'000);
    EXPECT_EQ(t.Board, start);
    EXPECT_EQ(model.history().lastDone(), nullptr);
    redo(5'000);
    redo(6'000);
    EXPECT_EQ(t.Board, afterTwo);
    EXPECT_EQ(model.history().lastUndone(), nullptr);
    undo(7'000);
    ASSERT_NE(model.history().lastUndone(), nullptr);
    // The blank is back at cell 4 after one undo, so the piece at 5 can slide: a legal move other
    // than the undone one.
    slide(5, 8'000);
    EXPECT_EQ(model.history().lastUndone(), nullptr) << "a new move forgets the undone";
    EXPECT_EQ(model.history().lastDone()->from, cell(5));
}

TEST_F(PlayHistory, AnEndedPuzzleHasNothingToTakeBackAndItsClockStops) {
    slide(4, 1'000);
    slide(3, 3'000);
    model.ended();
    EXPECT_EQ(model.history().lastDone(), nullptr);
    EXPECT_TRUE(model.tally().stopped());
    // ended() is given no time, so the clock stands at the last move it was told of: 3'000 - 1'000
    // is 2 seconds, however late it is asked.
    EXPECT_EQ(model.tally().seconds(99'000), 2);
}

using PlaySolve = PlayFixture;

TEST_F(PlaySolve, TheSolveIsToldWithItsFiguresBeforeItsMoveAndEndsTheHistory) {
    model.setFewestAtStart(1);
    slide(4, 10'000);
    undo(11'000);
    log.clear();
    // The piece of home 7 slides from cell 8 into the blank at 7, which completes the board. The
    // earlier slide was undone, leaving 1 move, but its start at 10'000 still holds: 4'500 ms are
    // cut down to 4 seconds.
    const rules::Change c = slide(8, 14'500);
    ASSERT_TRUE(c.solved);
    EXPECT_EQ(log, (std::vector<std::string>{"r:solved", "r:moved player solved"}));
    EXPECT_EQ(rec.result.moves, 1);
    EXPECT_EQ(rec.result.seconds, 4);
    EXPECT_EQ(rec.result.fewest, 1);
    EXPECT_FALSE(rec.result.helped);
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->moves, 1);
    EXPECT_TRUE(model.tally().stopped());
    EXPECT_EQ(model.tally().seconds(99'000), 4) << "the clock stops at the solve";
    EXPECT_EQ(model.history().lastDone(), nullptr) << "a solve cannot be taken back";
    EXPECT_EQ(model.history().lastUndone(), nullptr);
}

TEST_F(PlaySolve, AHelpedSolveSaysSo) {
    slide(8, 1'000, MoveBy::Help);
    EXPECT_TRUE(rec.result.helped);
}

using PlayReplaced = PlayFixture;

// The restored time is in milliseconds and the expected one in whole seconds, so 61'500 has to
// come back as 61.
TEST_F(PlayReplaced, ABoardReplacedStartsAnewOrFromASavesFigures) {
    struct Case {
        Why why;
        std::optional<PlayFigures> restored;
        int moves;
        int64_t seconds;
        bool helped;
        std::optional<int> fewest;
        bool lost = false;
    };
    const Case cases[] = {
        {Why::Dealt, std::nullopt, 0, 0, false, std::nullopt},
        {Why::Resized, std::nullopt, 0, 0, false, std::nullopt},
        {Why::Switched, std::nullopt, 0, 0, false, std::nullopt},
        {Why::NewPicture, std::nullopt, 0, 0, false, std::nullopt},
        {Why::Cleared, std::nullopt, 0, 0, false, std::nullopt},
        {Why::Loaded, PlayFigures{12, 61'500, false, 20}, 12, 61, false, 20},
        // A save whose figures are lost: its moves are not known, so it sets no record, and
        // says so as its own reason, not as a help.
        {Why::Loaded, std::nullopt, 0, 0, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.why));
        model.replaced(Why::Dealt);
        model.setFewestAtStart(7);
        // These three moves leave every figure in use: moves counted, help taken, a fewest of 7
        // and a result. Anything the next replaced() failed to reset would show.
        slide(4, 1'000, MoveBy::Help);
        slide(7, 2'000); // back
        slide(8, 3'000); // solved
        ASSERT_TRUE(model.result());
        // The board is laid out again by hand, as a deal or a load does, then told.
        t = puzzle('S', 3, {0, 1, 2, 3, 4, 5, 6, 8, 7});
        // t was assigned in place, so the model still refers to the same object, now with new
        // contents.
        model.replaced(c.why, c.restored);
        EXPECT_FALSE(model.result()) << "a result stands only until the next board";
        EXPECT_EQ(model.history().lastDone(), nullptr);
        EXPECT_EQ(model.tally().moves(), c.moves);
        // Asked at 500'000 with no move made since the board was replaced, so a clock already
        // running would give far more.
        EXPECT_EQ(model.tally().seconds(500'000), c.seconds) << "the clock waits for a move";
        EXPECT_EQ(model.tally().helped(), c.helped);
        EXPECT_EQ(model.tally().lost(), c.lost);
        EXPECT_FALSE(model.tally().stopped());
        EXPECT_EQ(model.fewestAtStart(), c.fewest);
        const PlayFigures saved = model.figures(500'000);
        EXPECT_EQ(saved.moves, c.moves);
        EXPECT_EQ(saved.helped, c.helped);
    }
}

TEST(PlayListeners, AreToldInTheirOrderWhateverOrderTheyCameIn) {
    TileMod t = puzzle('S', 2, {0, 1, 3, 2});
    PlayModel model(t);
    std::vector<std::string> log;
    Recorder panels(log, "panels"), other(log, "other"), painter(log, "painter"),
        solver(log, "solver"), announcer(log, "announcer");
    model.addListener(&other);
    model.addListener(&panels, PlayModel::Order::Panels);
    model.addListener(&announcer, PlayModel::Order::Announcer);
    model.addListener(&solver, PlayModel::Order::Solver);
    model.addListener(&painter, PlayModel::Order::Painter);
    model.replaced(Why::Dealt);
    model.giveUp();
    // The blank, home 3, is at cell 2; sliding the piece at 3 into it completes the board, so this
    // one call sends both "solved" and "moved".
    model.apply(rules::slide(t, 3), MoveBy::Player, 0);
    const std::vector<std::string> order = {"painter", "solver", "panels", "announcer", "other"};
    std::vector<std::string> want;
    // Every listener hears an event before the next event begins, which makes 4 events times 5
    // listeners, 20 entries in all.
    for (const char* event : {"replaced", "gaveUp", "solved", "moved player solved"})
        for (const std::string& who : order) want.push_back(who + ":" + event);
    EXPECT_EQ(log, want);
}

TEST(PlayListeners, OneRemovedWhileTheyAreToldHearsNoMore) {
    TileMod t = puzzle('S', 2, {0, 3, 2, 1});
    PlayModel model(t);
    std::vector<std::string> log;
    Recorder first(log, "first"), second(log, "second");
    model.addListener(&first, PlayModel::Order::Painter);
    model.addListener(&second, PlayModel::Order::Panels);
    model.replaced(Why::Dealt);
    // The first listener takes the second off during the very first move, before the second's
    // turn, so the second must not hear even that move.
    first.onMoved = [&] { model.removeListener(&second); };
    log.clear();
    model.apply(rules::slide(t, 0), MoveBy::Player, 0);
    model.apply(rules::slide(t, 1), MoveBy::Player, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first:moved player", "first:moved player"}));
    model.removeListener(&first);
    model.replaced(Why::Dealt);
    // Both are off the list by now, so the last replaced() adds nothing to the two entries.
    EXPECT_EQ(log.size(), 2u);
}

#ifndef NDEBUG
TEST(PlayModelDeathTest, ABoardChangedBehindTheModelsBackIsCaught) {
    TileMod t = puzzle('S', 3, {0, 1, 2, 3, 4, 5, 6, 8, 7});
    PlayModel model(t);
    model.replaced(Why::Dealt);
    model.apply(rules::slide(t, 4), MoveBy::Player, 0);
    // Swapped without a call to replaced(), so the board no longer matches what the model last
    // saw. The slide that follows is legal in itself, as the blank is at cell 4 next to 3; only
    // the swap can trip the check.
    std::swap(t.Board[0], t.Board[1]); // as a load the model was not told of
    EXPECT_DEATH(model.apply(rules::slide(t, 3), MoveBy::Player, 0), "behind the play model");
}
#endif

} // namespace
