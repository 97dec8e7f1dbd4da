// The solve history as pure data: one line of `zolta.solves` for each solve, the lines read back
// with damage skipped, and what the statistics make of them (averages, the rows, the chart's
// figures, the export). No file access here.
#pragma once

#include "core/progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solves {

using progress::ScrambleKind;

// Whether the solve's figures are the player's own.
enum class Help : uint8_t {
    None,    // played through
    Helped,  // H was played
    Unknown, // loaded without its figures
};

struct Entry {
    std::string when; // local time, ISO 8601 with the offset: 2027-01-04T19:30:05+01:00
    char type = 'S';
    int grid = 2;
    ScrambleKind kind = ScrambleKind::Walk;
    int moves = 0;
    int64_t ms = 0;
    std::optional<int> fewest; // at the start, when known
    Help help = Help::None;
    std::string picture; // the file name without its folder, as bytes
    bool counts() const { return help == Help::None; }
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The line of an entry, ending with its line feed.
std::string encodeLine(const Entry& e);
// Nothing for a line the game did not write (the line feed left off).
std::optional<Entry> decodeLine(std::string_view line);

struct History {
    std::vector<Entry> entries;
    size_t lines = 0;    // every line of the file, damaged or not, the cut last one included
    bool cutEnd = false; // the file does not end with a line feed
};
History decode(std::string_view bytes);

// Past this many lines the oldest are dropped, so many at once.
constexpr size_t MaxLines = 100000;
constexpr size_t DropLines = 10000;
// The bytes kept after the oldest `drop` whole lines.
std::string_view withoutOldest(std::string_view bytes, size_t drop);

// The average of the last n solves of a series, the best and the worst left out. A solve that
// enters no figure (helped, or of unknown moves) counts as the worst, as a solve not finished
// does in speed solving: with two of them among the n, the average is not known. Nothing
// before there are n solves.
std::optional<int64_t> averageOfLast(const std::vector<Entry>& series, size_t n);

struct RowKey {
    char type = 'S';
    int grid = 2;
    ScrambleKind kind = ScrambleKind::Walk;
    friend auto operator<=>(const RowKey&, const RowKey&) = default;
};
// The drag game's scrambles are all of one kind.
RowKey keyOf(char type, int grid, ScrambleKind kind);

struct Row {
    RowKey key;
    int solves = 0;
    std::optional<int> bestMoves;
    std::optional<int64_t> bestMs, meanMs, ao5, ao12;
    std::optional<double> fewestRatio, movesPerSecond;
};
// One row for each type, size and kind that has a solve, sliding first, smaller sizes first,
// the walk before the full shuffle.
std::vector<Row> rows(const std::vector<Entry>& all);
// The solves of one row, oldest first.
std::vector<Entry> seriesOf(const std::vector<Entry>& all, const RowKey& key);

// What the chart draws of a row: its last `ChartSolves` solves in order.
constexpr size_t ChartSolves = 100;
struct ChartFigures {
    std::vector<Entry> solves;
    std::vector<std::optional<double>> seconds; // nothing for a solve that enters no figure
    std::vector<double> moves;
    std::vector<std::optional<double>> ao5; // at each solve, of the five up to it
    int best = -1;                          // the fastest, -1 when there is none
};
ChartFigures chartOf(const std::vector<Entry>& series);

// "41.23", "1:02.45", "1:02:03.45".
std::string timeText(int64_t ms);
// The driver's forms: seconds to a tenth, ratios to a hundredth.
std::string secondsText(int64_t ms);
std::string ratioText(double r);
// The row as the driver prints it: TYPE SIZE KIND solves=N bestmoves=… (empty when unknown).
std::string rowLine(const Row& r);

// The whole history as CSV: a header line, then one RFC 4180 row a solve, UTF-8.
std::string csv(const std::vector<Entry>& all);

} // namespace solves
