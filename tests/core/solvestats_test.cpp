// The solve history's lines and what the statistics make of them.
#include "core/solvestats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using progress::ScrambleKind;
using solves::Entry;
using solves::Help;

Entry solve(int64_t ms, int moves = 30, Help help = Help::None) {
    Entry e;
    e.when = "2027-01-04T19:30:05+01:00";
    e.type = 'S';
    e.grid = 3;
    e.moves = moves;
    e.ms = ms;
    e.help = help;
    e.picture = "photo.jpg";
    return e;
}

std::vector<Entry> series(const std::vector<int64_t>& ms) {
    std::vector<Entry> out;
    for (int64_t t : ms) out.push_back(t < 0 ? solve(1000, 30, Help::Helped) : solve(t));
    return out;
}

TEST(SolveAverages, TheBestAndTheWorstOfTheLastSolvesAreLeftOut) {
    constexpr int64_t H = -1; // a helped solve
    struct Case {
        const char* what;
        std::vector<int64_t> ms;
        size_t n;
        std::optional<int64_t> average;
    };
    const Case cases[] = {
        {"five", {10000, 20000, 30000, 40000, 50000}, 5, 30000},
        {"the last five of six", {100000, 12000, 15000, 11000, 19000, 14000}, 5, 13667},
        {"too few", {10000, 20000, 30000, 40000}, 5, std::nullopt},
        {"a helped solve is the worst", {12000, H, 11000, 19000, 14000}, 5, 15000},
        {"a helped solve before the five is not among them",
         {H, 12000, 15000, 11000, 19000, 14000},
         5,
         13667},
        {"two helped: not known", {12000, H, 11000, H, 14000}, 5, std::nullopt},
        {"ties: one of each end goes", {10000, 10000, 10000, 20000, 20000}, 5, 13333},
        {"all alike", {7000, 7000, 7000, 7000, 7000}, 5, 7000},
        {"twelve",
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000},
         12,
         6500},
        {"twelve, one helped",
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, H},
         12,
         6500},
        {"twelve, two helped",
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, H, H},
         12,
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solves::averageOfLast(series(c.ms), c.n), c.average) << c.what;
}

TEST(SolveRows, EachTypeSizeAndKindHasItsRowAndHelpedSolvesEnterNoFigure) {
    std::vector<Entry> all;
    Entry a = solve(20000, 10);
    a.fewest = 8;
    Entry b = solve(10000, 20);
    b.fewest = 10;
    Entry helped = solve(1000, 4, Help::Helped);
    helped.fewest = 4;
    Entry full = solve(30000, 60);
    full.kind = ScrambleKind::Full;
    Entry drag = solve(5000, 9);
    drag.type = 'D';
    drag.grid = 2;
    drag.kind = ScrambleKind::Full; // the drag game's scrambles are of one kind
    Entry small = solve(3000, 6, Help::Unknown);
    small.grid = 2;
    all = {drag, a, full, b, helped, small};

    const auto rows = solves::rows(all);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> lines;
    for (const auto& r : rows) lines.push_back(solves::rowLine(r));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "S 2 walk solves=1 bestmoves= besttime= mean= ao5= ao12= fewestratio= mps=",
                  "S 3 walk solves=3 bestmoves=10 besttime=10.0 mean=15.0 ao5= ao12= "
                  "fewestratio=1.62 mps=1.25",
                  "S 3 full solves=1 bestmoves=60 besttime=30.0 mean=30.0 ao5= ao12= "
                  "fewestratio= mps=2.00",
                  "D 2 walk solves=1 bestmoves=9 besttime=5.0 mean=5.0 ao5= ao12= "
                  "fewestratio= mps=1.80"}));
}

TEST(SolveChart, TheLastHundredSolvesWithTheBestMarkedAndTheRunningAverage) {
    std::vector<int64_t> ms;
    for (int i = 0; i < 130; ++i) ms.push_back(60000 - i * 100);
    ms[110] = -1;   // helped
    ms[20] = 1000;  // the fastest of all, but before the chart's hundred
    ms[50] = 20000; // the fastest of the hundred
    const auto c = solves::chartOf(series(ms));
    ASSERT_EQ(c.solves.size(), 100u);
    EXPECT_EQ(c.best, 20);
    EXPECT_FALSE(c.seconds[80]) << "a helped solve has no time to draw";
    EXPECT_DOUBLE_EQ(*c.seconds[0], 57.0);
    ASSERT_TRUE(c.ao5[0]) << "the average reaches back before the chart";
    EXPECT_EQ(c.moves.size(), 100u);

    const auto few = solves::chartOf(series({5000, 4000, 3000}));
    EXPECT_EQ(few.best, 2);
    EXPECT_FALSE(few.ao5[2]);
}

TEST(SolveLines, ReadBackWithEveryKindOfName) {
    std::vector<Entry> entries;
    for (const char* name : {"photo.jpg", "a b.jpg", "back\\slash.bmp", "new\nline.gif",
                             "caf\xc3\xa9.jpg", "bad\xff\xfe.jpg", ""}) {
        Entry e = solve(61234, 52);
        e.picture = name;
        entries.push_back(e);
    }
    entries[1].fewest = 48;
    entries[2].help = Help::Helped;
    entries[3].help = Help::Unknown;
    entries[4].kind = ScrambleKind::Full;
    entries[5].type = 'D';
    entries[5].grid = 11;
    std::string file;
    for (const Entry& e : entries) {
        const std::string line = solves::encodeLine(e);
        ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line a solve";
        file += line;
    }
    EXPECT_EQ(solves::encodeLine(entries[1]).substr(9),
              "2027-01-04T19:30:05+01:00 S 3 walk 52 61.234 48 own a b.jpg\n");
    const auto h = solves::decode(file);
    EXPECT_EQ(h.entries, entries);
    EXPECT_EQ(h.lines, entries.size());
    EXPECT_FALSE(h.cutEnd);
}

TEST(SolveLines, DamageCostsOnlyTheDamagedLines) {
    const std::string good = solves::encodeLine(solve(1000)),
                      other = solves::encodeLine(solve(2000));
    std::string flipped = other;
    flipped[40] ^= 1;
    const std::string cut = good.substr(0, good.size() - 5);
    const std::string file = good + "nonsense, in the middle\n" + flipped + "\n" + other + cut;
    const auto h = solves::decode(file);
    EXPECT_EQ(h.entries, (std::vector<Entry>{solve(1000), solve(2000)}));
    EXPECT_EQ(h.lines, 6u);
    EXPECT_TRUE(h.cutEnd);
    EXPECT_FALSE(solves::decode(good.substr(0, good.size() - 1)).entries.size())
        << "a last line without its line feed was cut short as it was written";

    // Well sealed but not a solve the game counts.
    auto resealed = [](Entry e) {
        std::string l = solves::encodeLine(e);
        return l.substr(0, l.size() - 1);
    };
    Entry e = solve(1000);
    e.type = 'D';
    e.kind = ScrambleKind::Full;
    EXPECT_FALSE(solves::decodeLine(resealed(e)));
    for (const char* when : {"2027-01-04 19:30:05+01:00", "2027-01-04T19:30:05Z", "yesterday"}) {
        e = solve(1000);
        e.when = when;
        EXPECT_FALSE(solves::decodeLine(resealed(e))) << when;
    }
}

TEST(SolveLines, TheOldestLinesGoWhole) {
    std::string file;
    for (int i = 0; i < 5; ++i) file += solves::encodeLine(solve(1000 * (i + 1)));
    const auto kept = solves::decode(solves::withoutOldest(file, 2)).entries;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].ms, 3000);
    EXPECT_TRUE(solves::withoutOldest(file, 9).empty());
}

TEST(SolveExport, IsCsvWithAHeaderAndQuotedNames) {
    Entry a = solve(61234, 52);
    a.fewest = 48;
    a.picture = "say \"cheese\", please.jpg";
    Entry b = solve(500, 3, Help::Helped);
    b.picture = "bad\xff.jpg";
    b.kind = ScrambleKind::Full;
    EXPECT_EQ(solves::csv({a, b}),
              "date,game,size,scramble,moves,seconds,fewest,helped,picture\r\n"
              "2027-01-04T19:30:05+01:00,sliding,3,walk,52,61.234,48,no,"
              "\"say \"\"cheese\"\", please.jpg\"\r\n"
              "2027-01-04T19:30:05+01:00,sliding,3,full,3,0.500,,yes,bad\xef\xbf\xbd.jpg\r\n");
}

TEST(SolveText, TimesAsTheWindowShowsThem) {
    const std::pair<int64_t, const char*> times[] = {
        {0, "0.00"}, {41239, "41.23"}, {62450, "1:02.45"}, {3723450, "1:02:03.45"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(solves::timeText(ms), text);
    EXPECT_EQ(solves::secondsText(41250), "41.3");
    EXPECT_EQ(solves::secondsText(63000), "63.0");
}

} // namespace
