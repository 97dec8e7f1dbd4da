// The solve step. P5: the first step of a 4 × 4, a whole shortest search, on the boards the
// game's own scramble makes, against a textbook IDA* with the Manhattan distance on the same
// board; and on published boards far from solved, where the search is longest. P6: the steps of
// an 11 × 11 from a scramble of the game's kind to solved: the mean step, and the first, which
// plans the whole solution.
#include "photos.h"

#include "core/solver.h"
#include "core/solverservice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace {

using namespace bench;
using solver::Homes;

Homes solvedBoard(int n) {
    Homes h(size_t(n * n));
    for (int p = 0; p < n * n; ++p) h[size_t(p)] = int16_t(p);
    return h;
}

// The scramble's walk: the blank never steps straight back; steps as the game draws them.
Homes scramble(int n, std::mt19937& rng) {
    const int steps = n <= 3   ? 11 + int(rng() % 25)
                      : n <= 6 ? 61 + int(rng() % 85)
                               : 141 + int(rng() % 165);
    Homes h = solvedBoard(n);
    int blank = n * n - 1, back = -1;
    for (int i = 0; i < steps;) {
        const int d = int(rng() % 4);
        const int r = blank / n, c = blank % n;
        const int to = d == 0   ? (r > 0 ? blank - n : -1)
                       : d == 1 ? (r < n - 1 ? blank + n : -1)
                       : d == 2 ? (c > 0 ? blank - 1 : -1)
                                : (c < n - 1 ? blank + 1 : -1);
        if (to < 0 || to == back) continue;
        std::swap(h[size_t(blank)], h[size_t(to)]);
        back = blank;
        blank = to;
        ++i;
    }
    return h == solvedBoard(n) ? scramble(n, rng) : h;
}

// The reference: IDA* bounded by the sum of the pieces' distances from home.
class Manhattan {
public:
    explicit Manhattan(const Homes& h) : cell_(h) {}
    int length() {
        int d = 0;
        for (int p = 0; p < 16; ++p)
            if (cell_[size_t(p)] != 15) d += away(cell_[size_t(p)], p);
        blank_ = int(std::find(cell_.begin(), cell_.end(), 15) - cell_.begin());
        for (bound_ = d;; bound_ = next_) {
            next_ = std::numeric_limits<int>::max();
            if (dfs(0, d, -1)) return bound_;
        }
    }

private:
    static int away(int home, int p) {
        return std::abs(home / 4 - p / 4) + std::abs(home % 4 - p % 4);
    }
    bool dfs(int g, int h, int prev) {
        if (g + h > bound_) {
            next_ = std::min(next_, g + h);
            return false;
        }
        if (h == 0) return true;
        const int b = blank_;
        const int around[4] = {b % 4 > 0 ? b - 1 : -1, b % 4 < 3 ? b + 1 : -1, b >= 4 ? b - 4 : -1,
                               b < 12 ? b + 4 : -1};
        for (const int q : around) {
            if (q < 0 || q == prev) continue;
            const int16_t piece = cell_[size_t(q)];
            const int h2 = h - away(piece, q) + away(piece, b);
            std::swap(cell_[size_t(b)], cell_[size_t(q)]);
            blank_ = q;
            if (dfs(g + 1, h2, b)) return true;
            blank_ = b;
            std::swap(cell_[size_t(b)], cell_[size_t(q)]);
        }
        return false;
    }
    Homes cell_;
    int blank_ = 0, bound_ = 0, next_ = 0;
};

void P7_FirstStep4x4(benchmark::State& state) {
    std::mt19937 rng(5);
    double gameMs = 0, refMs = 0, longest = 0;
    for (auto _ : state) {
        const Homes h = scramble(4, rng);
        solver::Planner planner;
        auto t0 = Clock::now();
        const auto step = planner.next(h, 4);
        const double ms = msSince(t0);
        gameMs += ms;
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000);
        t0 = Clock::now();
        const int length = Manhattan(h).length();
        refMs += msSince(t0);
        if (!step || solver::solveSliding(h, 4)->size() != size_t(length))
            state.SkipWithError("the search did not find a shortest solution");
    }
    report(state, gameMs, refMs);
    state.counters["max_ms"] = longest;
}

// Korf's published boards of 1985 (blank as 0, solved top left; turned half round here).
const char* const published[] = {
    "14 13 15 7 11 12 9 5 6 0 2 1 4 8 10 3", // 57 moves
    "14 7 8 2 13 11 10 4 9 12 5 0 3 6 1 15", // 59
    "5 12 10 7 15 11 14 0 8 2 1 13 3 4 9 6", // 56
    "13 14 6 12 4 5 1 0 9 3 10 2 15 11 8 7", // 52
    "14 1 9 6 4 8 12 5 7 2 3 0 10 11 13 15", // 45
    "13 8 14 3 9 1 0 7 15 5 4 10 12 2 6 11", // 41
};

void P7_FirstStep4x4Published(benchmark::State& state) {
    double gameMs = 0, longest = 0;
    size_t i = 0;
    for (auto _ : state) {
        std::istringstream in(published[i++ % std::size(published)]);
        Homes h(16);
        for (int p = 0; p < 16; ++p) {
            int tile = 0;
            in >> tile;
            h[size_t(15 - p)] = int16_t(15 - tile);
        }
        solver::Planner planner;
        const auto t0 = Clock::now();
        if (!planner.next(h, 4)) state.SkipWithError("no solution");
        const double ms = msSince(t0);
        gameMs += ms;
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["game_ms"] = gameMs / double(state.iterations());
    state.counters["max_ms"] = longest;
}

void P8_Steps11x11(benchmark::State& state) {
    std::mt19937 rng(6);
    double stepsMs = 0, firstMs = 0, longest = 0;
    size_t steps = 0;
    for (auto _ : state) {
        Homes h = scramble(11, rng);
        solver::Planner planner;
        double solveMs = 0;
        for (bool first = true;; first = false) {
            const auto t0 = Clock::now();
            const auto q = planner.next(h, 11);
            const double ms = msSince(t0);
            if (!q) break;
            solveMs += ms;
            longest = std::max(longest, ms);
            if (first) firstMs += ms;
            ++steps;
            std::swap(h[size_t(std::find(h.begin(), h.end(), 120) - h.begin())], h[size_t(*q)]);
        }
        stepsMs += solveMs;
        state.SetIterationTime(solveMs / 1000);
        if (h != solvedBoard(11)) state.SkipWithError("the steps did not solve the board");
    }
    state.counters["game_ms"] = stepsMs / double(steps);
    state.counters["first_ms"] = firstMs / double(state.iterations());
    state.counters["max_ms"] = longest;
    state.counters["moves"] = double(steps) / double(state.iterations());
}

// The fewest moves left of a 4 x 4, as the game shows them: the board goes to the solver
// service, whose search finds the shortest length in the background. The share of the game's
// own scrambles whose figure is shown within a second of the move, and the mean time to it.
void FewestLeft4x4Within1s(benchmark::State& state) {
    using namespace std::chrono;
    std::mt19937 rng(9);
    double totalMs = 0, longest = 0;
    int within = 0, boards = 0;
    for (auto _ : state) {
        const Homes h = scramble(4, rng);
        solver::Service service;
        const auto t0 = Clock::now();
        service.setBoard(h, 4);
        service.search();
        while (!service.shortestLength() && msSince(t0) < 10'000)
            std::this_thread::sleep_for(microseconds(200));
        const double ms = msSince(t0);
        if (!service.shortestLength()) state.SkipWithError("no figure within 10 s");
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        longest = std::max(longest, ms);
        within += ms <= 1000;
        ++boards;
    }
    state.counters["share_pct"] = 100.0 * within / boards;
    state.counters["game_ms"] = totalMs / boards;
    state.counters["max_ms"] = longest;
}

} // namespace

BENCHMARK(FewestLeft4x4Within1s)->Apply(figure)->Iterations(40);
BENCHMARK(P7_FirstStep4x4)->Apply(figure)->Iterations(40);
BENCHMARK(P7_FirstStep4x4Published)->Apply(figure)->Iterations(std::size(published));
BENCHMARK(P8_Steps11x11)->Apply(figure)->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
