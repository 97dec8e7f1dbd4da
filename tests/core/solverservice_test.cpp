#include "core/solverservice.h"
#include "support/published.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using testing_support::published;

using solver::Homes;
using solver::Service;
using solver::Step;
using solver::StepKind;
using Clock = std::chrono::steady_clock;

// 41 moves: found in a moment.
const Homes easy = published("13 8 14 3 9 1 0 7 15 5 4 10 12 2 6 11");
// 68 moves, a random board of the hardest kind: the shortest search takes seconds on one
// processor.
const Homes hard = {10, 14, 4, 12, 11, 0, 8, 5, 3, 7, 1, 9, 2, 6, 13, 15};

Homes solvedBoard() {
    Homes h(16);
    for (int p = 0; p < 16; ++p) h[size_t(p)] = int16_t(p);
    return h;
}

bool play(Homes& h, const std::vector<int16_t>& clicks) {
    for (const int16_t q : clicks) {
        const int b = int(std::find(h.begin(), h.end(), int16_t(15)) - h.begin());
        if (q < 0 || q >= 16 || std::abs(b / 4 - q / 4) + std::abs(b % 4 - q % 4) != 1)
            return false;
        std::swap(h[size_t(b)], h[size_t(q)]);
    }
    return true;
}

TEST(NearSearch, StaysWithinATenthAndAHalfOfTheShortest) {
    struct Case {
        const char* what;
        Homes board;
        int shortest;
        int lower; // as a shortest search might have proved
    };
    const Case cases[] = {
        {"Korf 1", published("14 13 15 7 11 12 9 5 6 0 2 1 4 8 10 3"), 57, 0},
        {"Korf 3", published("14 7 8 2 13 11 10 4 9 12 5 0 3 6 1 15"), 59, 0},
        {"Korf 12", published("14 1 9 6 4 8 12 5 7 2 3 0 10 11 13 15"), 45, 0},
        {"Korf 55", easy, 41, 0},
        {"Korf 55, proved", easy, 41, 41},
        {"random", hard, 68, 0},
        {"random, partly proved", hard, 68, 60},
        {"random, proved", hard, 68, 68},
    };
    for (const Case& c : cases) {
        Homes h = c.board;
        const auto near = solver::nearPath(h, 4, nullptr, c.lower);
        ASSERT_TRUE(near) << c.what;
        EXPECT_LE(near->size() * 5, size_t(c.shortest) * 6) << c.what;
        EXPECT_GE(int(near->size()), c.shortest) << c.what;
        ASSERT_TRUE(play(h, *near)) << c.what;
        EXPECT_EQ(h, solvedBoard()) << c.what;

        // The staged plan solves it too, at whatever length.
        h = c.board;
        ASSERT_TRUE(play(h, solver::stagedPath(h, 4))) << c.what;
        EXPECT_EQ(h, solvedBoard()) << c.what;
    }
}

// A clock the test moves by hand.
struct FakeClock {
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    Service::Options options(uint64_t shortestNodes = 1'500'000'000, bool nearThread = false) {
        Service::Options o;
        o.clock = [this] { return now; };
        o.threads = 1;
        o.shortestNodes = shortestNodes;
        o.nearThread = nearThread;
        return o;
    }
};

// Polls until H gets its step or stops waiting.
std::optional<Step> awaitStep(Service& s) {
    for (;;) {
        if (auto step = s.poll()) return step;
        if (!s.waiting()) return std::nullopt;
        std::this_thread::yield();
    }
}

TEST(SolverService, TheDeadlineFallsBackToTheNearAndThenTheStagedSolution) {
    struct Case {
        const char* what;
        const Homes* board;
        int afterMs;            // of the clock, from the key press
        uint64_t shortestNodes; // the shortest search's bound
        StepKind kind;
    };
    const Case cases[] = {
        {"easy board", &easy, 0, 1'500'000'000, StepKind::Shortest},
        {"hard board at 1 s", &hard, 1000, 1'500'000'000, StepKind::Near},
        {"hard board at the plan's time", &hard, 1120, 1'500'000'000, StepKind::Plan},
        {"shortest search out of bounds", &hard, 0, 10'000, StepKind::Near},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        Service s(clock.options(c.shortestNodes));
        s.setBoard(*c.board, 4);
        s.requestStep();
        if (c.board == &hard && c.shortestNodes > 1'000'000) {
            // Before its time nothing is played while the shortest search runs.
            EXPECT_FALSE(s.poll()) << c.what;
            EXPECT_TRUE(s.waiting()) << c.what;
            EXPECT_TRUE(s.searching()) << c.what;
        }
        clock.now += std::chrono::milliseconds(c.afterMs);
        const auto step = awaitStep(s);
        ASSERT_TRUE(step) << c.what;
        EXPECT_EQ(step->kind, c.kind) << c.what;
        EXPECT_EQ(s.lastStep(), c.kind) << c.what;
        Homes h = *c.board;
        EXPECT_TRUE(play(h, {step->click})) << c.what;
        s.giveUp();
    }
}

// Given up by a command or by a move, a waiting H never plays; a command leaves the search of the
// board in play to find its figure for the panels.
TEST(SolverService, AGivenUpSearchNeverPlays) {
    FakeClock clock;
    Service s(clock.options());
    for (const bool byMove : {false, true}) {
        s.setBoard(byMove ? hard : easy, 4);
        s.requestStep();
        ASSERT_TRUE(s.waiting());
        if (byMove) {
            Homes moved = hard;
            ASSERT_TRUE(play(moved, {int16_t(14)})); // the piece beside the blank
            s.setBoard(moved, 4);
        } else {
            s.giveUp();
        }
        EXPECT_FALSE(s.waiting());
        clock.now += std::chrono::seconds(2);
        s.wait();
        EXPECT_FALSE(s.poll()) << byMove;
        EXPECT_FALSE(s.searching()) << byMove;
        if (byMove)
            EXPECT_FALSE(s.firstStep());
        else
            EXPECT_EQ(s.shortestLength(), 41);
    }
}

// On two processors or more, H's near search starts with the key, on its own thread; a near
// solution found before the shortest one waits for it until its time.
TEST(SolverService, TheNearSearchRunsFromTheKeyAndWaitsForItsTime) {
    FakeClock clock;
    Service s(clock.options(1'500'000'000, true));
    s.setBoard(hard, 4);
    s.requestStep();
    EXPECT_EQ(s.started(), 2);
    EXPECT_EQ(s.deadline(), clock.now + std::chrono::milliseconds(1000));
    for (int i = 0; i < 2000 && !(s.firstStep() && s.firstStep()->kind == StepKind::Near); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(s.firstStep());
    EXPECT_FALSE(s.poll());
    EXPECT_TRUE(s.waiting());
    clock.now += std::chrono::milliseconds(1000);
    const auto step = s.poll();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, StepKind::Near);
    EXPECT_FALSE(s.deadline());
}

// A board proven tells the next one a slide away most of its answer: the search of the next
// takes one pass, and back on the board proven no search at all.
TEST(SolverService, AProofCarriesOverToTheNextBoard) {
    FakeClock clock;
    Service s(clock.options());
    s.setBoard(easy, 4);
    s.search();
    s.wait();
    ASSERT_EQ(s.shortestLength(), 41);
    const int b = int(std::find(easy.begin(), easy.end(), int16_t(15)) - easy.begin());
    int checked = 0;
    for (const int q : {b - 1, b + 1, b - 4, b + 4}) {
        if (q < 0 || q >= 16 || std::abs(b % 4 - q % 4) + std::abs(b / 4 - q / 4) != 1) continue;
        Homes moved = easy;
        ASSERT_TRUE(play(moved, {int16_t(q)}));
        // Away and straight back, the answer is kept.
        const int started = s.started();
        s.setBoard(moved, 4);
        s.setBoard(easy, 4);
        EXPECT_EQ(s.shortestLength(), 41) << q;
        EXPECT_EQ(s.started(), started);

        s.setBoard(moved, 4);
        s.search();
        s.wait();
        const auto length = s.shortestLength();
        ASSERT_TRUE(length) << q;
        EXPECT_EQ(size_t(*length), solver::shortestPath(moved, 4)->size()) << q;
        // Its solution is a real one.
        Homes h = moved;
        s.requestStep();
        for (int i = 0; i < *length; ++i) {
            const auto step = s.poll();
            ASSERT_TRUE(step && play(h, {step->click})) << q << " " << i;
            s.setBoard(h, 4);
            s.requestStep();
        }
        EXPECT_EQ(h, solvedBoard()) << q;
        s.setBoard(easy, 4);
        s.search();
        s.wait();
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// A board whose parity cannot be solved (only an edited save holds one) is never searched.
TEST(SolverService, AnUnsolvableBoardIsNeverSearched) {
    FakeClock clock;
    Service s(clock.options());
    Homes swapped = solvedBoard();
    std::swap(swapped[0], swapped[1]);
    for (const int n : {3, 4}) {
        Homes h(swapped.begin(), swapped.begin() + n * n);
        h[size_t(n * n - 1)] = int16_t(n * n - 1);
        s.setBoard(h, n);
        EXPECT_TRUE(s.unsolvable());
        s.search();
        s.requestStep();
        EXPECT_FALSE(s.waiting());
        EXPECT_FALSE(s.poll());
        EXPECT_FALSE(s.shortestLength());
        EXPECT_EQ(s.started(), 0);
    }
    s.setBoard(easy, 4);
    EXPECT_FALSE(s.unsolvable());
}

TEST(SolverService, HJoinsTheSearchAndKeepsTheSolutionItPlays) {
    FakeClock clock;
    Service s(clock.options());
    std::atomic<int> told{0};
    s.setNotify([&] { ++told; });
    s.setBoard(easy, 4);
    s.search();
    s.search();
    s.requestStep();
    s.requestStep(); // a second H while one waits adds nothing
    EXPECT_EQ(s.started(), 1);
    const auto step = awaitStep(s);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, StepKind::Shortest);
    EXPECT_EQ(s.shortestLength(), 41);
    s.wait();
    EXPECT_EQ(told, 1);

    // H's step is followed: the length is known without a search.
    Homes h = easy;
    ASSERT_TRUE(play(h, {step->click}));
    s.setBoard(h, 4);
    EXPECT_EQ(s.shortestLength(), 40);
    s.requestStep();
    EXPECT_EQ(s.poll(), (Step{s.firstStep()->click, StepKind::Shortest}));
    EXPECT_EQ(s.started(), 1);

    // Any other move drops it.
    const int b = int(std::find(h.begin(), h.end(), int16_t(15)) - h.begin());
    for (const int q : {b - 1, b + 1, b - 4, b + 4}) {
        Homes other = h;
        if (q < 0 || q >= 16 || std::abs(b % 4 - q % 4) + std::abs(b / 4 - q / 4) != 1 ||
            q == s.firstStep()->click || !play(other, {int16_t(q)}))
            continue;
        s.setBoard(other, 4);
        break;
    }
    EXPECT_FALSE(s.shortestLength());
    EXPECT_FALSE(s.firstStep());
}

TEST(SolverService, AfterANearStepTheShortestSearchCarriesOnFromFurtherAlong) {
    FakeClock clock;
    Service s(clock.options());
    s.setBoard(hard, 4);
    s.requestStep();
    clock.now += std::chrono::milliseconds(1000);
    const auto step = awaitStep(s);
    ASSERT_TRUE(step);
    ASSERT_EQ(step->kind, StepKind::Near);
    Homes h = hard;
    ASSERT_TRUE(play(h, {step->click}));
    s.setBoard(h, 4);
    EXPECT_TRUE(s.searching());
    EXPECT_EQ(s.started(), 3); // the first search, the near one, and the one from here
    ASSERT_TRUE(s.firstStep());
    EXPECT_EQ(s.firstStep()->kind, StepKind::Near);
    // The search is of the board a few steps on; until H gets there it plays the near
    // solution's steps at once, and from there the shortest one's.
    s.wait();
    std::vector<StepKind> kinds;
    for (int i = 0; i < 10; ++i) {
        s.requestStep();
        const auto next = s.poll();
        ASSERT_TRUE(next) << i;
        kinds.push_back(next->kind);
        ASSERT_TRUE(play(h, {next->click})) << i;
        s.setBoard(h, 4);
    }
    std::vector<StepKind> expected(8, StepKind::Near);
    expected.resize(10, StepKind::Shortest);
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(s.started(), 3); // nothing more was searched
    ASSERT_TRUE(s.shortestLength());
    // The rest is shortest: solving from here takes as long as a search of this board says.
    EXPECT_EQ(size_t(*s.shortestLength()), solver::shortestPath(h, 4)->size());
}

TEST(SolverService, SmallBoardsAreSolvedAtOnceAndSolvedBoardsNeedNothing) {
    FakeClock clock;
    Service s(clock.options());
    const Homes three = {1, 2, 5, 0, 4, 8, 3, 6, 7};
    s.setBoard(three, 3);
    s.requestStep();
    const auto step = s.poll();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, StepKind::Shortest);
    EXPECT_EQ(s.shortestLength(), 7);
    EXPECT_EQ(s.started(), 0);

    s.setBoard(solvedBoard(), 4);
    s.requestStep();
    EXPECT_FALSE(s.waiting());
    EXPECT_EQ(s.shortestLength(), 0);
    s.clear();
    EXPECT_FALSE(s.shortestLength());
}

} // namespace
