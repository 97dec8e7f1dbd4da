// Pattern databases for the shortest solutions of the 3 x 3 and 4 x 4 sliding boards.
//
// Each group of pieces has a table of the fewest moves of its own pieces that bring them home,
// the other pieces being alike and free to move at no cost, whichever cell the blank starts from.
// Every real move moves one piece of one group, so the tables of disjoint groups add up to a
// bound that never overestimates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace patterns {

// The groups of homes for an n x n board (every piece but the blank, whose home is n * n - 1).
std::vector<std::vector<uint8_t>> partition(int n);

// Rank of k distinct cells out of `cells`, in order: a number below cells! / (cells - k)!.
uint32_t rank(const uint8_t* pos, int k, int cells);

// The four neighbours of each cell (left, right, up, down), -1 off the board.
std::vector<std::array<int8_t, 4>> neighbours(int n);

size_t tableBytes(int k, int cells);
// All of the partition's tables, one after the other.
size_t allBytes(int n);

// The group's table's name in the data file, as "4x4:0,1,4,5,8,9".
std::string tableName(const std::vector<uint8_t>& tiles, int n);

// The table of one group: its count by rank of its pieces' cells, a byte each.
std::vector<uint8_t> build(const std::vector<uint8_t>& tiles, int n);

} // namespace patterns
