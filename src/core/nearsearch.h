// Help on the 5 x 5 sliding board, from the tables patterns5 makes: a bound no solution beats,
// and a search that finds a solution near the shortest at once and then keeps looking for
// shorter ones.
#pragma once

#include "core/solver.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace solver {

// The five tables one after the other, as patterns5::build makes them. Anything of another size
// is taken as no tables at all.
using Tables5 = std::span<const uint8_t>;

// The game's own, from its data file (tablefile::game(), which the first call opens and
// verifies); empty when the file cannot give them.
Tables5 gameTables5();

// No solution of a 5 x 5 board is shorter than this: the larger of the tables' sums for
// the board and for its mirror image across the main diagonal. Nothing without the tables or when
// the board cannot be solved.
std::optional<int> bound5(const Homes& homes, Tables5 tables);

// bound5 from the game's tables once a call of gameTables5 has opened them, for whoever must never
// wait for the data file (the panels, on the game's thread); nothing before that or without them.
std::optional<int> gameBound5(const Homes& homes);

// Weighted IDA* on `threads` threads (0: as many as this thread may use, up to four), each taking
// the next of a falling list of weights once it has found a solution at its own (a solution at
// weight w is at most about w times the shortest), every search cutting off what cannot beat the
// best solution found so far. `better` is called, on a search thread and one call at a time, with
// each solution shorter than every one before it and than `beat`. It ends when `limits` says so,
// when the best solution is proven shortest, or when the tables are missing, with the best solution
// found.
std::optional<std::vector<int16_t>>
nearSearch5(const Homes& homes, Tables5 tables, Limits& limits, unsigned threads,
            const std::function<void(const std::vector<int16_t>&)>& better = {},
            int beat = std::numeric_limits<int>::max());

} // namespace solver
