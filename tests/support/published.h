// 4 x 4 boards as the literature writes them: the tiles row by row, the blank as 0, solved with
// the blank top left. This game solves with the blank bottom right, so a board is turned half
// round, which keeps its distance from solved.
#pragma once

#include "core/solver.h"

#include <sstream>

namespace testing_support {

inline solver::Homes published(const char* tiles) {
    std::istringstream in(tiles);
    solver::Homes h(16);
    for (int p = 0; p < 16; ++p) {
        int tile = 0;
        in >> tile;
        h[size_t(15 - p)] = int16_t(15 - tile);
    }
    return h;
}

} // namespace testing_support
