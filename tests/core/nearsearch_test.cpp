#include "core/nearsearch.h"

#include "core/patterns5.h"
#include "core/solverservice.h"
#include "support/published24.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace {

using solver::Homes;

// From the data file beside the test program, as the game has them.
solver::Tables5 tables() { return solver::gameTables5(); }

Homes solvedBoard() {
    Homes h(25);
    for (int p = 0; p < 25; ++p) h[size_t(p)] = int16_t(p);
    return h;
}

int blankAt(const Homes& h) { return int(std::find(h.begin(), h.end(), int16_t(24)) - h.begin()); }

// Plays the clicks as the board would take them; false at the first click not next to the blank.
bool play(Homes& h, const std::vector<int16_t>& clicks) {
    for (const int16_t q : clicks) {
        const int b = blankAt(h);
        if (q < 0 || q >= 25 || std::abs(b / 5 - q / 5) + std::abs(b % 5 - q % 5) != 1)
            return false;
        std::swap(h[size_t(b)], h[size_t(q)]);
    }
    return true;
}

Homes walk(int steps, std::mt19937& rng) {
    Homes h = solvedBoard();
    for (int i = 0; i < steps; ++i) {
        const int b = blankAt(h);
        const int q[4] = {b % 5 > 0 ? b - 1 : -1, b % 5 < 4 ? b + 1 : -1, b >= 5 ? b - 5 : -1,
                          b < 20 ? b + 5 : -1};
        const int to = q[rng() % 4];
        if (to >= 0) std::swap(h[size_t(b)], h[size_t(to)]);
    }
    return h;
}

TEST(NearSearch5, TablesAreWhole) {
    ASSERT_EQ(tables().size(), patterns5::allBytes());
    // Every placement of every group can be brought home.
    EXPECT_EQ(std::count(tables().begin(), tables().end(), uint8_t(0xFF)), 0);
}

TEST(NearSearch5, BoundNeverExceedsTheFewestMoves) {
    const auto boards = testing_support::published24(ZOLTA_FIXTURES);
    ASSERT_EQ(boards.size(), 50u);
    for (const auto& b : boards) {
        const auto bound = solver::bound5(b.homes, tables());
        ASSERT_TRUE(bound);
        EXPECT_LE(*bound, b.fewest);
        EXPECT_GE(*bound, b.fewest * 7 / 10) << "a bound this weak points at a broken table";
    }
    // Near solved, where the fewest moves are at most the walk's length.
    std::mt19937 rng(5);
    for (int steps : {0, 1, 2, 5, 12, 30}) {
        const Homes h = walk(steps, rng);
        EXPECT_LE(*solver::bound5(h, tables()), steps);
    }
    EXPECT_EQ(solver::bound5(solvedBoard(), tables()), 0);

    // The panels' bound is the same once the file is ready, which it becomes without waiting.
    const Homes board = boards[7].homes;
    std::optional<int> panels;
    for (int i = 0; i < 2000 && !(panels = solver::gameBound5(board)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(panels, solver::bound5(board, tables()));
}

TEST(NearSearch5, WithoutTablesOrASolvableBoardThereIsNothing) {
    Homes odd = solvedBoard();
    std::swap(odd[0], odd[1]);
    const auto shorter = tables().first(tables().size() - 1);
    solver::Limits limits;
    const Homes board = testing_support::published24(ZOLTA_FIXTURES)[0].homes;
    for (const solver::Tables5 t : {solver::Tables5{}, shorter}) {
        EXPECT_FALSE(solver::bound5(board, t));
        EXPECT_FALSE(solver::nearSearch5(board, t, limits, 1));
    }
    EXPECT_FALSE(solver::bound5(odd, tables()));
    EXPECT_FALSE(solver::nearSearch5(odd, tables(), limits, 2));
    EXPECT_FALSE(solver::nearSearch5(Homes(24, 0), tables(), limits, 1));
}

// Each solution the search hands out solves the board and is shorter than the one before; with a
// budget of a fifth of a second or so they come near the fewest moves.
TEST(NearSearch5, SolutionsSolveAndComeNearTheShortest) {
    const auto boards = testing_support::published24(ZOLTA_FIXTURES);
    double ratios = 0;
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        const auto& b = boards[size_t(i * 8)];
        solver::Limits limits;
        limits.nodes = 2'000'000;
        std::vector<size_t> lengths;
        const auto best = solver::nearSearch5(b.homes, tables(), limits, 1,
                                              [&](const std::vector<int16_t>& path) {
                                                  Homes h = b.homes;
                                                  EXPECT_TRUE(play(h, path));
                                                  EXPECT_EQ(h, solvedBoard());
                                                  lengths.push_back(path.size());
                                              });
        ASSERT_TRUE(best);
        ASSERT_FALSE(lengths.empty());
        EXPECT_EQ(best->size(), lengths.back());
        EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend()));
        EXPECT_EQ(std::adjacent_find(lengths.begin(), lengths.end()), lengths.end());
        EXPECT_GE(int(best->size()), b.fewest);
        ratios += double(best->size()) / b.fewest;
    }
    EXPECT_LE(ratios / count, 1.25);
}

// Near solved the search proves its answer shortest and ends by itself; nothing is handed out
// that does not beat what the caller already has.
TEST(NearSearch5, EndsOnceTheBestIsProvenAndBeatsWhatIsKnown) {
    std::mt19937 rng(31);
    for (int steps : {1, 4, 9, 16, 24}) {
        const Homes h = walk(steps, rng);
        solver::Limits limits;
        const auto best = solver::nearSearch5(h, tables(), limits, 2);
        ASSERT_TRUE(best);
        Homes played = h;
        EXPECT_TRUE(play(played, *best));
        EXPECT_EQ(played, solvedBoard());
        EXPECT_LE(int(best->size()), steps);
        EXPECT_GE(int(best->size()), *solver::bound5(h, tables()));
        // Beating the shortest is impossible, so nothing comes.
        solver::Limits again;
        int told = 0;
        EXPECT_FALSE(solver::nearSearch5(
            h, tables(), again, 1, [&](const std::vector<int16_t>&) { ++told; },
            int(best->size())));
        EXPECT_EQ(told, 0);
    }
    solver::Limits limits;
    EXPECT_EQ(solver::nearSearch5(solvedBoard(), tables(), limits, 1), std::vector<int16_t>{});
}

// H on 5 x 5 through the solver service, as the game plays it: the first step waits for the
// deadline while the search improves its solution, then every step follows it (or a shorter one
// spliced on from a board further along), down to the solved board.
struct Played {
    std::vector<solver::StepKind> kinds;
    size_t moves = 0;
    bool solved = false;
    bool early = false; // the first step came before the deadline
};

Played playH(const Homes& start, solver::Service::Options o, std::chrono::milliseconds pause) {
    using Clock = std::chrono::steady_clock;
    auto now = Clock::time_point{} + std::chrono::hours(1);
    o.clock = [&now] { return now; };
    solver::Service s(o);
    Homes h = start;
    s.setBoard(h, 5);
    Played played;
    for (int i = 0; i < 1000 && h != solvedBoard(); ++i) {
        s.requestStep();
        std::optional<solver::Step> step = s.poll();
        if (i == 0) {
            // Nothing before the deadline while the search runs and has proven nothing; at the
            // deadline the best solution found so far.
            if (!step && s.waiting()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                step = s.poll();
                played.early = step.has_value();
                now += o.nearAt;
                while (!step && s.waiting()) {
                    std::this_thread::yield();
                    step = s.poll();
                }
            }
        }
        if (!step) break;
        played.kinds.push_back(step->kind);
        if (!play(h, {step->click})) return played;
        ++played.moves;
        s.setBoard(h, 5);
        std::this_thread::sleep_for(pause);
    }
    played.solved = h == solvedBoard();
    return played;
}

TEST(SolverService5, HPlaysANearShortestSolutionToTheEnd) {
    const auto boards = testing_support::published24(ZOLTA_FIXTURES);
    solver::Service::Options o;
    o.nearThreads = 2;
    double ratios = 0;
    const size_t picked[] = {3, 24, 39};
    for (const size_t i : picked) {
        const Played p = playH(boards[i].homes, o, std::chrono::milliseconds(2));
        ASSERT_TRUE(p.solved) << i;
        EXPECT_FALSE(p.early) << i;
        EXPECT_TRUE(std::all_of(p.kinds.begin(), p.kinds.end(), [](solver::StepKind k) {
            return k == solver::StepKind::Near;
        })) << i;
        EXPECT_GE(int(p.moves), boards[i].fewest);
        ratios += double(p.moves) / boards[i].fewest;
    }
    EXPECT_LE(ratios / std::size(picked), 1.25);
}

TEST(SolverService5, WithoutTablesHPlaysTheStagedPlanAtOnce) {
    const Homes board = testing_support::published24(ZOLTA_FIXTURES)[0].homes;
    solver::Service::Options o;
    const std::vector<uint8_t> damaged(10, 0);
    for (const solver::Tables5 t : {solver::Tables5{}, solver::Tables5(damaged)}) {
        o.tables5 = [t] { return t; };
        const Played p = playH(board, o, std::chrono::milliseconds(0));
        ASSERT_TRUE(p.solved);
        ASSERT_FALSE(p.kinds.empty());
        EXPECT_EQ(p.kinds.front(), solver::StepKind::Plan);
        EXPECT_EQ(p.moves, solver::stagedPath(board, 5).size());
    }
}

} // namespace
