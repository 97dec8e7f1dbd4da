// The move rules on their own: long random games of slides and drops, checked after every move.
#include "core/rules.h"

#include "core/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using play_testing::ScriptedRandom;
using rules::Change;
using rules::Place;
using rules::Where;

TileMod scrambled(char type, int16_t grid, uint32_t seed) {
    TileMod t;
    t.GameType = type;
    t.GridSize = grid;
    t.TileCount = int16_t(grid * grid);
    t.TileW = 30;
    t.TileH = 20;
    ScriptedRandom src(seed);
    shuffle::Random random{[&] { return src(); }};
    rules::newBoard(t);
    bool solved = true;
    while (solved) solved = rules::scramble(t, random, {});
    rules::emptyTray(t);
    return t;
}

int16_t recount(const TileMod& t) {
    int16_t n = 0;
    for (int16_t p = 0; p < t.TileCount; ++p) n += t.Board[size_t(p)].HomePos == p;
    return n;
}

// Every piece lies once on the board or in a shown slot, cut from its own home; RightCount is
// exact; the spare record never moves; a sliding game has no gaps and its blank at BlankPos.
testing::AssertionResult sound(const TileMod& t) {
    std::vector<int> seen(size_t(t.TileCount), 0);
    auto visit = [&](const TileRec& r, const std::string& where) -> std::string {
        if (r.HomePos < 0) return t.GameType == 'S' && where[0] == 'c' ? where + " is empty" : "";
        if (r.HomePos >= t.TileCount) return where + " holds piece " + std::to_string(r.HomePos);
        ++seen[size_t(r.HomePos)];
        if (r.SrcX != (r.HomePos % t.GridSize) * t.TileW ||
            r.SrcY != (r.HomePos / t.GridSize) * t.TileH)
            return where + " shows another piece's picture";
        return "";
    };
    for (int16_t p = 0; p < t.TileCount; ++p)
        if (auto why = visit(t.Board[size_t(p)], "cell " + std::to_string(p)); !why.empty())
            return testing::AssertionFailure() << why;
    for (int i = 0; i < TraySlots; ++i) {
        const TileRec& r = t.Tray[size_t(i)];
        if (i >= t.GridSize && r.HomePos >= 0)
            return testing::AssertionFailure() << "hidden slot " << i << " holds a piece";
        if (auto why = visit(r, "slot " + std::to_string(i)); !why.empty())
            return testing::AssertionFailure() << why;
    }
    for (int16_t h = 0; h < t.TileCount; ++h)
        if (seen[size_t(h)] != 1)
            return testing::AssertionFailure()
                   << "piece " << h << " lies in " << seen[size_t(h)] << " places";
    if (t.RightCount != recount(t))
        return testing::AssertionFailure()
               << "RightCount " << t.RightCount << " but " << recount(t) << " are home";
    if (t.Board.back().HomePos != t.TileCount)
        return testing::AssertionFailure() << "the spare record moved";
    if (t.GameType == 'S' && t.Board[size_t(t.BlankPos)].HomePos != t.TileCount - 1)
        return testing::AssertionFailure() << "the blank is not at BlankPos";
    return testing::AssertionSuccess();
}

// What a Change says happened is what happened to the records.
void expectDescribes(const Change& c, const TileMod& before, const TileMod& after) {
    ASSERT_EQ(c.rightBefore, before.RightCount);
    ASSERT_EQ(c.rightAfter, after.RightCount);
    ASSERT_EQ(c.blankBefore, before.BlankPos);
    ASSERT_EQ(c.blankAfter, after.BlankPos);
    ASSERT_EQ(c.solved, after.RightCount == after.TileCount);
    if (!c.exchanged()) {
        ASSERT_EQ(after.Board, before.Board);
        ASSERT_EQ(after.Tray, before.Tray);
        return;
    }
    ASSERT_EQ(c.fromBefore, rules::at(before, c.from));
    ASSERT_EQ(c.toBefore, rules::at(before, c.to));
    ASSERT_EQ(rules::at(after, c.to), c.fromBefore);
    ASSERT_EQ(rules::at(after, c.from), c.toBefore);
    ASSERT_EQ(after.TmpRec, c.toBefore);
}

bool sameRecords(const TileMod& a, const TileMod& b) {
    return a.Board == b.Board && a.Tray == b.Tray && a.BlankPos == b.BlankPos &&
           a.RightCount == b.RightCount;
}

TEST(MoveRules, RandomSlidesKeepASoundPuzzleAndEachUndoesByTheReverseSlide) {
    for (int16_t n = 2; n <= 11; ++n) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "grid " << n << " seed " << seed);
            TileMod t = scrambled('S', n, seed);
            ASSERT_TRUE(sound(t));
            ScriptedRandom pick(seed * 31 + uint32_t(n));
            int moves = 0;
            for (int k = 0; k < 600; ++k) {
                // Mostly the blank's neighbours, so the game gets somewhere; any cell sometimes.
                int16_t click = int16_t(pick() * float(t.TileCount));
                if (pick() < 0.7f) {
                    const int16_t b = t.BlankPos;
                    const int16_t near[] = {int16_t(b - 1), int16_t(b + 1), int16_t(b - n),
                                            int16_t(b + n)};
                    click = near[size_t(pick() * 4)];
                }
                const TileMod before = t;
                const Change c = rules::slide(t, click);
                expectDescribes(c, before, t);
                ASSERT_TRUE(sound(t)) << "after clicking " << click;
                if (c.empty()) continue;
                ++moves;
                ASSERT_EQ(c.move, rules::Move::Slide);
                ASSERT_EQ(t.BlankPos, click);
                ASSERT_EQ(c.to.index, before.BlankPos);

                TileMod back = t;
                const Change r = rules::slide(back, c.to.index);
                ASSERT_EQ(r.move, rules::Move::Slide);
                ASSERT_TRUE(sameRecords(back, before)) << "slide back after " << click;
                TileMod reverted = t;
                rules::revert(reverted, c);
                ASSERT_TRUE(sameRecords(reverted, before)) << "revert after " << click;
            }
            EXPECT_GT(moves, 200);
        }
    }
}

TEST(MoveRules, SlideMovesOnlyAPieceNextToTheBlank) {
    TileMod t = scrambled('S', 4, 9);
    const int16_t b = t.BlankPos;
    const int16_t col = b % 4, row = b / 4;
    for (int16_t p = -1; p <= t.TileCount; ++p) {
        const int16_t pc = p % 4, pr = p / 4;
        const bool next = p >= 0 && p < t.TileCount && std::abs(pc - col) + std::abs(pr - row) == 1;
        TileMod u = t;
        EXPECT_EQ(!rules::slide(u, p).empty(), next) << "cell " << p << ", blank " << b;
    }
}

Place randomPlace(const TileMod& t, ScriptedRandom& pick) {
    const float r = pick();
    if (r < 0.1f) return rules::nowhere();
    if (r < 0.45f) return rules::slot(int16_t(pick() * float(t.GridSize)));
    if (r < 0.5f) return rules::slot(int16_t(t.GridSize + int(pick() * 3))); // hidden or past
    return rules::cell(int16_t(pick() * float(t.TileCount + 2))); // the spare and past it too
}

TEST(MoveRules, RandomDropsKeepASoundPuzzleAndEachUndoesByItsRevert) {
    for (int16_t n = 2; n <= 11; ++n) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "grid " << n << " seed " << seed);
            TileMod t = scrambled('D', n, seed);
            ASSERT_TRUE(sound(t));
            ScriptedRandom pick(seed * 17 + uint32_t(n));
            int exchanges = 0;
            for (int k = 0; k < 800; ++k) {
                const Place from = randomPlace(t, pick), to = randomPlace(t, pick);
                const TileMod before = t;
                const Change c = rules::drop(t, from, to);
                expectDescribes(c, before, t);
                ASSERT_TRUE(sound(t)) << "after a drop from " << int(from.where) << ":"
                                      << from.index << " to " << int(to.where) << ":" << to.index;
                ASSERT_EQ(c.empty(), !rules::canPickUp(before, from));
                if (c.empty()) continue;
                ASSERT_EQ(c.exchanged(), rules::valid(before, to));
                if (!c.exchanged()) continue;
                ++exchanges;
                TileMod reverted = t;
                rules::revert(reverted, c);
                ASSERT_TRUE(sameRecords(reverted, before));
            }
            EXPECT_GT(exchanges, 200);
        }
    }
}

// The drop cases as the records see them, on a 3 x 3 board: pieces 0 and 1 change places on
// the board, cell 4 is empty and piece 4 waits in slot 0.
TEST(MoveRules, EachDropCaseMovesTheRecordsItShould) {
    constexpr int16_t E = -1;
    struct Case {
        const char* what;
        Place from, to;
        std::vector<int16_t> board, tray;
        int16_t right;
    };
    const std::vector<int16_t> board = {1, 0, 2, 3, E, 5, 6, 7, 8};
    const std::vector<int16_t> tray = {4, E, E};
    const Case cases[] = {
        {"board to nothing", rules::cell(1), rules::nowhere(), board, tray, 6},
        {"tray to nothing", rules::slot(0), rules::nowhere(), board, tray, 6},
        {"board to an empty slot",
         rules::cell(1),
         rules::slot(1),
         {1, E, 2, 3, E, 5, 6, 7, 8},
         {4, 0, E},
         6},
        {"board home piece to a slot",
         rules::cell(2),
         rules::slot(1),
         {1, 0, E, 3, E, 5, 6, 7, 8},
         {4, 2, E},
         5},
        {"board to a full slot",
         rules::cell(1),
         rules::slot(0),
         {1, 4, 2, 3, E, 5, 6, 7, 8},
         {0, E, E},
         6},
        {"tray to an empty slot", rules::slot(0), rules::slot(2), board, {E, E, 4}, 6},
        {"tray to its own slot", rules::slot(0), rules::slot(0), board, tray, 6},
        {"board exchange bringing both home",
         rules::cell(0),
         rules::cell(1),
         {0, 1, 2, 3, E, 5, 6, 7, 8},
         tray,
         8},
        {"board to an empty cell",
         rules::cell(0),
         rules::cell(4),
         {E, 0, 2, 3, 1, 5, 6, 7, 8},
         tray,
         6},
        {"board to its own cell", rules::cell(5), rules::cell(5), board, tray, 6},
        {"tray home piece to its empty cell",
         rules::slot(0),
         rules::cell(4),
         {1, 0, 2, 3, 4, 5, 6, 7, 8},
         {E, E, E},
         7},
        {"tray to a full cell",
         rules::slot(0),
         rules::cell(1),
         {1, 4, 2, 3, E, 5, 6, 7, 8},
         {0, E, E},
         6},
        {"a hidden slot is no target", rules::cell(1), rules::slot(3), board, tray, 6},
        {"the spare record is no target", rules::cell(1), rules::cell(9), board, tray, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileMod t;
        t.GameType = 'D';
        t.GridSize = 3;
        t.TileCount = 9;
        rules::newBoard(t);
        t.Board.back().HomePos = 9;
        for (int16_t p = 0; p < 9; ++p) t.Board[size_t(p)].HomePos = board[size_t(p)];
        for (TileRec& r : t.Tray) r.HomePos = E;
        t.Tray[0].HomePos = 4;
        t.RightCount = recount(t);
        rules::drop(t, c.from, c.to);
        std::vector<int16_t> b, s;
        for (int16_t p = 0; p < 9; ++p) b.push_back(t.Board[size_t(p)].HomePos);
        for (int i = 0; i < 3; ++i) s.push_back(t.Tray[size_t(i)].HomePos);
        EXPECT_EQ(b, c.board);
        EXPECT_EQ(s, c.tray);
        EXPECT_EQ(t.RightCount, c.right);
    }
}

TEST(MoveRules, NothingIsPickedUpFromAnEmptyOrUnknownPlace) {
    TileMod t = scrambled('D', 3, 2);
    rules::drop(t, rules::cell(4), rules::slot(0)); // cell 4 is empty now
    const Place none[] = {rules::cell(4), rules::slot(1),  rules::slot(3),
                          rules::cell(9), rules::cell(-1), rules::nowhere()};
    for (const Place& p : none) {
        EXPECT_FALSE(rules::canPickUp(t, p)) << int(p.where) << ":" << p.index;
        const TileMod before = t;
        EXPECT_TRUE(rules::drop(t, p, rules::cell(0)).empty());
        EXPECT_TRUE(sameRecords(t, before));
    }
}

TEST(MoveRules, ScrambleCutsEveryPieceFromItsHomeAndCountsThem) {
    for (char type : {'S', 'D'}) {
        for (int16_t n = 2; n <= 11; ++n) {
            SCOPED_TRACE(testing::Message() << type << " grid " << n);
            const TileMod t = scrambled(type, n, uint32_t(n));
            EXPECT_TRUE(sound(t));
            EXPECT_LT(t.RightCount, t.TileCount);
            for (const TileRec& r : t.Tray) EXPECT_EQ(r.HomePos, -1);
        }
    }
}

TEST(MoveRules, TheLoaderCutsPiecesAgainForTheBoardItHasNow) {
    TileMod t = scrambled('D', 4, 3);
    rules::drop(t, rules::cell(0), rules::slot(2));
    t.TileW = 41;
    t.TileH = 33;
    rules::cutFromHomes(t);
    EXPECT_TRUE(sound(t));
}

} // namespace
