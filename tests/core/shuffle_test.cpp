/*
 * Checks the two ways a board is mixed, a walk of the blank and a deal, and the number of steps a
 * walk takes. Boards start solved and are mixed with numbers from a seeded source, so a failure
 * comes back on the next run. The result is read through HomePos as a permutation, whose
 * completeness, parity and route of the blank are then checked. Boards carry one record more than
 * they have cells, and mixing must leave that one alone.
 */
#include "core/shuffle.h"

#include "core/geometry.h"
#include "core/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using play_testing::ScriptedRandom;

std::vector<TileRec> solved(int16_t tileCount) {
    std::vector<TileRec> b(size_t(tileCount) + 1);
    for (int16_t i = 0; i <= tileCount; ++i) b[size_t(i)].HomePos = i;
    return b;
}

// Parity of the permutation position -> piece over the playing positions.
int parity(const std::vector<TileRec>& b, int16_t tileCount) {
    // HomePos serves as an index here, so a value outside 0 to tileCount - 1 would run past the
    // vector. The walk test asserts that the board is a permutation before it calls this.
    std::vector<bool> done(size_t(tileCount), false);
    int transpositions = 0;
    for (int16_t i = 0; i < tileCount; ++i) {
        int len = 0;
        for (int16_t j = i; !done[size_t(j)]; j = b[size_t(j)].HomePos)
            done[size_t(j)] = true, ++len;
        // A cycle of len pieces takes len - 1 exchanges: homes 1, 2, 0 form one cycle of three, so
        // two exchanges and even parity. len is 0 when an earlier cycle already covered i.
        if (len > 0) transpositions += len - 1;
    }
    return transpositions % 2;
}

TEST(Shuffle, WalkStepValueStaysInItsRangeForEveryGridSize) {
    struct Range {
        int16_t grid;
        int lo, hi;
    };
    const Range ranges[] = {{2, 10, 34},  {3, 10, 34},   {4, 60, 144},  {5, 60, 144},
                            {6, 60, 144}, {7, 140, 304}, {9, 140, 304}, {11, 140, 304}};
    const float highest = std::nextafter(1.0f, 0.0f); // a float product would round up here
    for (const Range& r : ranges) {
        EXPECT_EQ(shuffle::walkSteps(r.grid, 0.0f), r.lo) << r.grid;
        EXPECT_EQ(shuffle::walkSteps(r.grid, highest), r.hi) << r.grid;
        // The middle shows an even spread: 10 to 34 is 25 values, half of 25 cuts to 12, and 10 +
        // 12 is 22, as (10 + 34 + 1) / 2 gives.
        EXPECT_EQ(shuffle::walkSteps(r.grid, 0.5f), (r.lo + r.hi + 1) / 2) << r.grid;
    }
}

// Every walk, for every grid size: a permutation of all pieces, solvable by sliding (its parity
// is that of the blank's distance from home), the blank piece at the blank, the spare record
// untouched, m + 1 steps in range, each step to a neighbour and never straight back.
TEST(Shuffle, EveryWalkIsASolvableSlidingPosition) {
    for (int16_t n = 2; n <= 11; ++n) {
        const int16_t tc = int16_t(n * n);
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            ScriptedRandom src(seed * 7919 + uint32_t(n));
            int reseeds = 0;
            shuffle::Random random{[&] { return src(); }, [&] { ++reseeds; }};
            std::vector<TileRec> b = solved(tc);
            std::vector<int16_t> blanks;
            auto blankNow = [&] {
                for (int16_t p = 0; p < tc; ++p)
                    if (b[size_t(p)].HomePos == tc - 1) return p;
                // The cast keeps both returns int16_t; the lambda's return type is deduced and
                // would conflict with a plain int.
                return int16_t(-1);
            };
            const shuffle::WalkEnd end =
                shuffle::walk(b, n, int16_t(tc - 1), random, [&] { blanks.push_back(blankNow()); });
            // The callback runs before each step, so the cell where the walk ends has to be added
            // here. That makes the steps one fewer than the entries.
            blanks.push_back(blankNow());
            SCOPED_TRACE(testing::Message() << "grid " << n << " seed " << seed);

            std::vector<int16_t> homes;
            for (int16_t p = 0; p < tc; ++p) homes.push_back(b[size_t(p)].HomePos);
            std::sort(homes.begin(), homes.end());
            for (int16_t p = 0; p < tc; ++p) ASSERT_EQ(homes[size_t(p)], p);
            ASSERT_EQ(b[size_t(tc)].HomePos, tc);
            ASSERT_EQ(b[size_t(end.blankPos)].HomePos, tc - 1);
            const auto cr = geometry::crFromPos(end.blankPos, n);
            EXPECT_EQ(end.col, cr.col);
            EXPECT_EQ(end.row, cr.row);
            const int distance = (n - 1 - cr.col) + (n - 1 - cr.row);
            // A slide is one exchange and moves the blank one cell, so both sides flip together
            // from zero on the solved board.
            EXPECT_EQ(parity(b, tc), distance % 2);
            EXPECT_EQ(reseeds, 1);

            const int steps = int(blanks.size()) - 1;
            const int lo = n <= 3 ? 11 : n <= 6 ? 61 : 141;
            const int hi = n <= 3 ? 35 : n <= 6 ? 145 : 305;
            EXPECT_GE(steps, lo);
            EXPECT_LE(steps, hi);
            ASSERT_EQ(blanks.front(), tc - 1);
            for (size_t k = 1; k < blanks.size(); ++k) {
                const auto a = geometry::crFromPos(blanks[k - 1], n);
                const auto c = geometry::crFromPos(blanks[k], n);
                // Columns and rows are compared because positions alone hide a wrap: on a 3 x 3
                // board 2 and 3 differ by one but lie three cells apart.
                ASSERT_EQ(std::abs(a.col - c.col) + std::abs(a.row - c.row), 1) << "step " << k;
                if (k >= 2) {
                    ASSERT_NE(blanks[k], blanks[k - 2]) << "step " << k << " undone";
                }
            }
        }
    }
}

TEST(Shuffle, DealIsAPermutationOfEveryPiece) {
    for (int16_t n = 2; n <= 11; ++n) {
        const int16_t tc = int16_t(n * n);
        ScriptedRandom src{uint32_t(n)};
        shuffle::Random random{[&] { return src(); }};
        std::vector<TileRec> b = solved(tc);
        shuffle::deal(b, tc, random);
        std::vector<int16_t> homes;
        for (int16_t p = 0; p < tc; ++p) homes.push_back(b[size_t(p)].HomePos);
        std::sort(homes.begin(), homes.end());
        for (int16_t p = 0; p < tc; ++p) ASSERT_EQ(homes[size_t(p)], p) << "grid " << n;
        EXPECT_EQ(b[size_t(tc)].HomePos, tc);
    }
}

TEST(Shuffle, DealOfFourPiecesIsUniform) {
    ScriptedRandom src(42);
    shuffle::Random random{[&] { return src(); }};
    std::map<std::vector<int16_t>, int> seen;
    const int rounds = 24000;
    for (int k = 0; k < rounds; ++k) {
        std::vector<TileRec> b = solved(4);
        shuffle::deal(b, 4, random);
        ++seen[{b[0].HomePos, b[1].HomePos, b[2].HomePos, b[3].HomePos}];
    }
    // An order that never came up has no entry, so the loop below could not notice it.
    ASSERT_EQ(seen.size(), 24u);
    for (const auto& [order, times] : seen) {
        // Each order is expected 24000 / 24 = 1000 times with a standard deviation near 31, so
        // these bounds lie more than six deviations out.
        EXPECT_GT(times, 800);
        EXPECT_LT(times, 1200);
    }
}

} // namespace
