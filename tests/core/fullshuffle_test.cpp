// The full shuffle: every board it gives can be solved, and each is as likely as any other.
#include "core/geometry.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/shuffle.h"
#include "core/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

namespace {

// One scramble's worth of full shuffles: drawn again while solved.
std::vector<int16_t> shuffled(int n, std::mt19937_64& rng) {
    const int cells = n * n;
    // One record more than there are cells: for n = 3 the cells are 0 to 8 and record 9 is the
    // spare, whose HomePos has to come through the shuffle unchanged.
    std::vector<TileRec> board(size_t(cells) + 1);
    for (;;) {
        for (int i = 0; i <= cells; ++i) board[size_t(i)].HomePos = int16_t(i);
        // The generator is captured by reference, so each draw goes on from where the last one
        // stopped. With a copy, a solved draw would repeat itself and the loop would never end.
        const int16_t blank = shuffle::fullShuffle(board, int16_t(n), [&] { return rng(); });
        EXPECT_EQ(board[size_t(blank)].HomePos, cells - 1);
        EXPECT_EQ(board[size_t(cells)].HomePos, cells) << "the spare record is not shuffled";
        // The spare is left out here: the callers and solver::solvable get exactly n * n homes,
        // indexed by cell.
        std::vector<int16_t> homes(static_cast<size_t>(cells));
        bool solved = true;
        for (int p = 0; p < cells; ++p) {
            homes[size_t(p)] = board[size_t(p)].HomePos;
            solved = solved && homes[size_t(p)] == p;
        }
        if (!solved) return homes;
    }
}

double chiSquare(const std::vector<int>& counts) {
    double total = 0;
    for (int c : counts) total += c;
    // Equal shares are expected of all counts. For counts of 8 and 12 that is 10 each, and the
    // result is 4 / 10 + 4 / 10 = 0.8. If all counts are zero the result is NaN, which fails
    // EXPECT_LT.
    const double expected = total / double(counts.size());
    double x = 0;
    for (int c : counts) x += (c - expected) * (c - expected) / expected;
    return x;
}

TEST(FullShuffle, A2x2GivesEachOfItsElevenUnsolvedBoardsEquallyOften) {
    std::mt19937_64 rng(2027);
    std::map<std::vector<int16_t>, int> seen;
    for (int i = 0; i < 11000; ++i) ++seen[shuffled(2, rng)];
    // A board that never came up has no entry in the map, so the chi-square below could not notice
    // it; the number of entries has to be checked first. Each board is expected 11000 / 11 = 1000
    // times.
    ASSERT_EQ(seen.size(), 11u) << "a 2 x 2 has 12 boards that can be solved, one of them solved";
    std::vector<int> counts;
    for (const auto& [board, count] : seen) {
        EXPECT_TRUE(solver::solvable(board, 2));
        counts.push_back(count);
    }
    // 10 degrees of freedom: 29.6 is the 0.1 % tail.
    EXPECT_LT(chiSquare(counts), 29.6);
}

TEST(FullShuffle, On3x3EachPieceLiesInEachCellEquallyOften) {
    std::mt19937_64 rng(33);
    std::vector<std::vector<int>> cellOf(9, std::vector<int>(9, 0)); // piece -> cell -> count
    for (int i = 0; i < 18000; ++i) {
        const auto b = shuffled(3, rng);
        // The value at p is the piece and p its cell, so each board adds one to each piece's row.
        // A row sums to 18000, or 2000 expected per cell; the blank is counted too, as piece 8.
        for (int p = 0; p < 9; ++p) ++cellOf[size_t(b[size_t(p)])][size_t(p)];
    }
    // 8 degrees of freedom: 26.1 is the 0.1 % tail.
    for (int piece = 0; piece < 9; ++piece)
        EXPECT_LT(chiSquare(cellOf[size_t(piece)]), 26.1) << "piece " << piece;
}

// A piece's mean distance from home when it lies anywhere with equal chance.
double uniformManhattan(int n) {
    // Summed over the pieces without the blank and divided only by the number of cells, so this is
    // the expected total of a whole board. For n = 2 each home has distances 0, 1, 1 and 2 to the
    // four cells; three homes give 12 / 4 = 3.
    double sum = 0;
    for (int home = 0; home < n * n - 1; ++home)
        for (int cell = 0; cell < n * n; ++cell)
            sum += std::abs(home % n - cell % n) + std::abs(home / n - cell / n);
    return sum / (n * n);
}

TEST(FullShuffle, LargeBoardsCanAllBeSolvedAndLieAsFarFromHomeAsChanceHasIt) {
    for (const auto& [n, boards] : {std::pair{4, 2000}, std::pair{11, 300}}) {
        std::mt19937_64 rng(static_cast<uint64_t>(n));
        double total = 0;
        for (int i = 0; i < boards; ++i) {
            const auto b = shuffled(n, rng);
            ASSERT_TRUE(solver::solvable(b, n)) << n << " x " << n << ", board " << i;
            // The blank is skipped, as in uniformManhattan, or the two totals could not be
            // compared.
            for (int p = 0; p < n * n; ++p)
                if (b[size_t(p)] != n * n - 1)
                    total +=
                        std::abs(b[size_t(p)] % n - p % n) + std::abs(b[size_t(p)] / n - p / n);
        }
        // Both figures are totals per board. For n = 4 the uniform one is 37, so the mean may be
        // off by 1.85.
        const double mean = total / boards, uniform = uniformManhattan(n);
        EXPECT_NEAR(mean, uniform, uniform * 0.05) << n << " x " << n;
    }
}

TEST(FullShuffle, TheScrambleLeavesTheBlankWhereTheShuffleDrewIt) {
    TileMod t;
    t.GridSize = 4;
    t.TileCount = 16;
    t.GameType = 'S';
    t.TileW = 10;
    t.TileH = 10;
    rules::newBoard(t);
    std::mt19937_64 rng(5);
    // The same board is scrambled again each time without a newBoard between, so whatever the last
    // round left must not upset the next.
    for (int i = 0; i < 50; ++i) {
        rules::scrambleFull(t, [&] { return rng(); });
        EXPECT_EQ(t.Board[size_t(t.BlankPos)].HomePos, 15);
        EXPECT_EQ(t.FoundPos, t.BlankPos);
        EXPECT_EQ(geometry::posFromCR(t.FoundCol, t.FoundRow, 4), t.BlankPos);
        int home = 0;
        // Counted afresh to check RightCount; the blank counts as well when it lies in cell 15.
        for (int p = 0; p < 16; ++p) home += t.Board[size_t(p)].HomePos == p;
        EXPECT_EQ(t.RightCount, home);
    }
}

} // namespace

namespace {

// The play model keeps how its puzzle was scrambled, and says so with the solve.
TEST(FullShuffle, TheSolveSaysWhichKindOfScrambleItWas) {
    struct Case {
        const char* what;
        char type;
        Why why;
        std::optional<PlayFigures> restored;
        // The first is handed to replaced(), the second is what the solve must report. In both
        // loads they differ, which shows that a load does not take its kind from the dealt
        // argument.
        progress::ScrambleKind dealt, expected;
        bool lost;
    };
    using K = progress::ScrambleKind;
    const PlayFigures fullSave{0, 1500, false, 1, K::Full};
    const Case cases[] = {
        {"a full shuffle", 'S', Why::Dealt, std::nullopt, K::Full, K::Full, false},
        {"the walk", 'S', Why::Dealt, std::nullopt, K::Walk, K::Walk, false},
        {"the drag game's deal", 'D', Why::Dealt, std::nullopt, K::Full, K::Walk, false},
        {"a load of a full shuffle", 'S', Why::Loaded, fullSave, K::Walk, K::Full, false},
        {"a load without its figures", 'S', Why::Loaded, std::nullopt, K::Full, K::Walk, true},
    };
    for (const Case& c : cases) {
        TileMod t;
        t.GameType = c.type;
        t.GridSize = 2;
        t.TileCount = 4;
        rules::newBoard(t);
        // One move from solved: the piece of cell 3 (of tray slot 0) goes to cell 2.
        const int16_t homes[] = {0, 1, 3, 2, 4};
        // Cell 2 gets the blank (home 3), cell 3 gets piece 2, and the fifth entry is the spare
        // record.
        for (int p = 0; p < 5; ++p) t.Board[size_t(p)].HomePos = homes[p];
        t.BlankPos = 2;
        for (auto& r : t.Tray) r.HomePos = -1;
        t.PuzzleOn = true;
        if (c.type == 'D') {
            t.Board[2].HomePos = -1; // its piece is in the tray
            t.Board[3].HomePos = 3;
            t.Tray[0].HomePos = 2;
        }
        // The records above were written by hand, so the count has to be taken again once they are
        // all in place.
        t.RightCount = shuffle::countHome(t.Board, t.TileCount);
        PlayModel model(t);
        model.replaced(c.why, c.restored, c.dealt);
        std::optional<progress::Result> r;
        // A local struct cannot use the test's local variables, so it is given a pointer to the
        // result. That stays empty unless solved() is called, which the ASSERT_TRUE below relies
        // on.
        struct Catch : PlayListener {
            std::optional<progress::Result>* into;
            void solved(const progress::Result& res) override { *into = res; }
        } listener;
        listener.into = &r;
        model.addListener(&listener);
        const rules::Change ch =
            c.type == 'S' ? rules::slide(t, 3) : rules::drop(t, rules::slot(0), rules::cell(2));
        model.apply(ch, MoveBy::Player, 1000);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->kind, c.expected) << c.what;
        EXPECT_EQ(r->lost, c.lost) << c.what;
        EXPECT_EQ(r->type, c.type) << c.what;
        EXPECT_EQ(r->grid, 2) << c.what;
        // The listener is declared after the model and so is destroyed before it; it is taken off
        // while both still exist.
        model.removeListener(&listener);
    }
}

} // namespace
