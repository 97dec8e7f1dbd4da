// Pattern databases for the shortest solutions of the 3 x 3 and 4 x 4 sliding boards.
//
// Each group of pieces has a table of the fewest moves of its own pieces that bring them home,
// counted as if the blank could be in any cell no piece of the group covers. Every real move
// moves one piece of one group, so the tables of disjoint groups add up to a bound that never
// overestimates. A move changes a group's count by exactly one (each move takes a piece to a cell
// of the other colour of the chequerboard), so the count modulo 3 is enough to follow it from
// move to move; four entries to the byte keep the tables within the processor's cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// The table of one group: its count modulo 3 by rank of its pieces' cells, 2 bits each.
std::vector<uint8_t> build(const std::vector<uint8_t>& tiles, int n);

inline int at(const uint8_t* table, uint32_t r) { return (table[r >> 2] >> ((r & 3) * 2)) & 3; }

} // namespace patterns
