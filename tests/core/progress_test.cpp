// The progress figures on their own: the count and clock of a puzzle, the drag type's least
// drops (against a breadth-first search of every drop) and the words they are shown in.
#include "core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using progress::Tally;

TEST(Tally, CountsMovesAndRunsTheClockOnlyWhilePlayed) {
    Tally t;
    EXPECT_EQ(t.seconds(50'000), 0) << "the clock waits for the first move";
    t.moved(10'000);
    t.moved(12'000);
    t.undone(13'000);
    EXPECT_EQ(t.moves(), 1);
    EXPECT_EQ(t.seconds(15'500), 5);
    t.pause(15'500); // minimised
    EXPECT_EQ(t.seconds(900'000), 5) << "no time passes while the game is away";
    t.resume(900'000);
    t.moved(902'000);
    EXPECT_EQ(t.seconds(902'000), 7);
    t.stop(903'000);
    t.moved(904'000);
    EXPECT_EQ(t.moves(), 2) << "a solved puzzle counts no more";
    EXPECT_EQ(t.seconds(999'000), 8) << "the clock stops at the solve";
    EXPECT_FALSE(t.helped());
}

TEST(Tally, ARestoredPuzzleGoesOnFromItsFiguresAtItsFirstMove) {
    Tally t;
    t.reset(12, 61'500, true);
    EXPECT_EQ(t.seconds(500'000), 61) << "no time runs before the first move after a load";
    t.moved(500'000);
    EXPECT_EQ(t.seconds(501'000), 62);
    EXPECT_EQ(t.moves(), 13);
    EXPECT_TRUE(t.helped());
    t.undone(501'000);
    t.undone(501'000);
    EXPECT_EQ(t.moves(), 11);
    t.reset();
    EXPECT_EQ(t.moves(), 0);
    EXPECT_FALSE(t.helped());
    EXPECT_FALSE(t.running());
}

TEST(Tally, PausedBeforeTheFirstMoveStartsOnlyWhenBack) {
    Tally t;
    t.pause(1'000);
    t.moved(2'000); // a move while away cannot start the clock
    EXPECT_FALSE(t.running());
    t.resume(10'000);
    EXPECT_EQ(t.seconds(13'000), 3);
}

TEST(ProgressText, FiguresAtTheirWidestAndPastTheCap) {
    const std::pair<int, const char*> moves[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {99999, "99 999"}, {100000, "99 999+"}};
    for (const auto& [n, text] : moves) EXPECT_EQ(progress::movesText(n), text);
    const std::pair<int64_t, const char*> times[] = {
        {0, "0:00"},       {59, "0:59"},       {61, "1:01"},        {3599, "59:59"},
        {3600, "1:00:00"}, {35999, "9:59:59"}, {36000, "9:59:59+"}, {99999, "9:59:59+"}};
    for (const auto& [s, text] : times) EXPECT_EQ(progress::timeText(s), text);
}

TEST(ProgressText, TheResultSaysWhatTheSolveCameTo) {
    progress::Result r{31, 65, 22, false, true, false};
    EXPECT_EQ(progress::resultLines(r), (std::vector<std::string>{"Solved!", "31 moves", "in 1:05",
                                                                  "fewest 22", "record: moves!"}));
    r.fewest.reset();
    r.helped = true;
    r.moves = 1;
    EXPECT_EQ(progress::resultLines(r),
              (std::vector<std::string>{"Solved!", "1 move", "in 1:05", "helped: no record"}));
    r.helped = false;
    r.lost = true;
    EXPECT_EQ(progress::resultLines(r),
              (std::vector<std::string>{"Solved!", "1 move", "in 1:05", "loaded: no record"}));
}

TEST(Tally, NoFigureGoesPastItsLimit) {
    Tally t;
    t.reset(progress::MovesLimit - 1, progress::MsLimit - 500);
    t.moved(0);
    t.moved(1);
    t.undone(2);
    t.moved(3);
    t.moved(4);
    EXPECT_EQ(t.moves(), progress::MovesLimit);
    EXPECT_EQ(t.elapsedMs(1'000'000), progress::MsLimit);
    t.pause(INT64_MAX / 2);
    t.resume(INT64_MAX / 2);
    t.moved(INT64_MAX / 2 + 10);
    EXPECT_EQ(t.elapsedMs(INT64_MAX), progress::MsLimit);
    t.reset(INT32_MAX, INT64_MAX, false, true);
    EXPECT_EQ(t.moves(), progress::MovesLimit) << "figures from elsewhere are held to it too";
    EXPECT_EQ(t.elapsedMs(0), progress::MsLimit);
    EXPECT_TRUE(t.lost());
    EXPECT_FALSE(t.helped());
}

// ---- least drops against every drop there is ----

using Places = std::vector<int16_t>; // the board's cells, then the tray's slots

uint64_t key(const Places& s) {
    uint64_t k = 0;
    for (int16_t v : s) k = k << 4 | uint64_t(v + 1);
    return k;
}

// Every drop: a piece from any place onto any other, the two exchanging.
template <class F>
void eachDrop(const Places& s, F visit) {
    Places next = s;
    for (size_t a = 0; a < s.size(); ++a) {
        if (s[a] < 0) continue;
        for (size_t b = 0; b < s.size(); ++b) {
            if (b == a) continue;
            std::swap(next[a], next[b]);
            visit(next);
            std::swap(next[a], next[b]);
        }
    }
}

Places solved(int n) {
    Places s(size_t(n * n + n), -1);
    for (int p = 0; p < n * n; ++p) s[size_t(p)] = int16_t(p);
    return s;
}

// Every state within `depth` drops of `from`, with its distance.
std::unordered_map<uint64_t, int> ball(const Places& from, int depth,
                                       std::vector<Places>* states = nullptr) {
    std::unordered_map<uint64_t, int> dist{{key(from), 0}};
    std::deque<Places> queue{from};
    if (states) states->push_back(from);
    while (!queue.empty()) {
        const Places s = queue.front();
        queue.pop_front();
        const int d = dist[key(s)];
        if (d == depth) continue;
        eachDrop(s, [&](const Places& t) {
            if (dist.emplace(key(t), d + 1).second) {
                queue.push_back(t);
                if (states) states->push_back(t);
            }
        });
    }
    return dist;
}

int least(const Places& s, int n) {
    return progress::leastDrops(Places(s.begin(), s.begin() + n * n),
                                Places(s.begin() + n * n, s.end()));
}

TEST(LeastDrops, EqualsTheSearchOnEveryTwoByTwo) {
    std::vector<Places> all;
    const auto dist = ball(solved(2), 100, &all);
    EXPECT_EQ(all.size(), 360u) << "4 pieces over 4 cells and 2 slots";
    for (const Places& s : all)
        EXPECT_EQ(least(s, 2), dist.at(key(s))) << testing::PrintToString(s);
}

// 3 x 3 with its three slots is too large to search whole: the distance is found where a
// search from the board meets one from the solved board, each three drops deep, which is exact
// up to six drops and proves "more than six" beyond.
TEST(LeastDrops, EqualsTheSearchOnASampleOfThreeByThreeWithTrayPieces) {
    const int n = 3, half = 3;
    const auto fromSolved = ball(solved(n), half);
    std::mt19937 gen(2024);
    std::vector<Places> sample;
    for (int i = 0; i < 24; ++i) { // near the solve: a few random drops away
        Places s = solved(n);
        const int drops = 1 + i % 6;
        for (int d = 0; d < drops; ++d) {
            std::vector<Places> next;
            eachDrop(s, [&](const Places& t) { next.push_back(t); });
            s = next[gen() % next.size()];
        }
        sample.push_back(s);
    }
    for (int i = 0; i < 8; ++i) { // dealt at random, some pieces in the tray
        Places s = solved(n);
        std::shuffle(s.begin(), s.end(), gen);
        sample.push_back(s);
    }
    int inTray = 0;
    for (const Places& s : sample) {
        SCOPED_TRACE(testing::PrintToString(s));
        inTray += std::count_if(s.begin() + n * n, s.end(), [](int16_t v) { return v >= 0; }) > 0;
        int found = 1000;
        for (const auto& [k, d] : ball(s, half))
            if (auto it = fromSolved.find(k); it != fromSolved.end())
                found = std::min(found, d + it->second);
        const int want = least(s, n);
        if (want <= 2 * half)
            EXPECT_EQ(found, want);
        else
            EXPECT_EQ(found, 1000) << "a solution shorter than " << want;
    }
    EXPECT_GE(inTray, 20) << "the sample should put pieces in the tray";
}

TEST(LeastDrops, CyclesAndChains) {
    struct Case {
        Places board, tray;
        int want;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {-1, -1}, 0}, {{1, 0, 2, 3}, {-1, -1}, 1}, // a 2-cycle: one exchange
        {{1, 2, 0, 3}, {-1, -1}, 2},                              // a 3-cycle
        {{1, 0, 3, 2}, {-1, -1}, 2},                              // two 2-cycles
        {{-1, 0, 2, 3}, {1, -1}, 2}, // a chain from the tray: slot -> cell 1 -> cell 0 (empty)
        {{-1, 1, 2, 3}, {0, -1}, 1}, // straight home from the tray
        {{-1, -1, 2, 3}, {0, 1}, 2}, {{-1, 2, 1, 3}, {0, -1}, 2}, // a chain and a cycle apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::leastDrops(c.board, c.tray), c.want) << testing::PrintToString(c.board);
}

} // namespace
