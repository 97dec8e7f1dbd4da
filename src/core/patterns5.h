// Additive pattern databases for the 5 x 5 sliding board: four groups of five pieces and one of
// four. A group's table holds, by the rank of its pieces' cells, the fewest moves of its own
// pieces that bring them home, the other pieces being alike and free to move at no cost. Every
// real move moves one piece of one group, so the five tables add up to a bound that never
// overestimates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace patterns5 {

constexpr int n = 5;
constexpr int cells = n * n;

// The groups of homes (every piece but the blank, whose home is 24).
const std::vector<std::vector<uint8_t>>& partition();

// The bytes of one group's table, and of all five one after the other (about 26 MB).
size_t tableBytes(size_t group);
size_t allBytes();

// The table of one group, a byte a rank (patterns::rank of its pieces' cells out of 25).
std::vector<uint8_t> build(size_t group);

// The five tables one after the other, made side by side on threads (a few seconds), and their
// name in the data file.
std::vector<uint8_t> buildAll();
std::string tableName();

} // namespace patterns5
