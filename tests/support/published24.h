// 5 x 5 boards with proven fewest moves from the literature (tests/fixtures/solver/
// korf-felner-24.txt), turned half round as the 4 x 4 ones are (see published.h).
#pragma once

#include "core/solver.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct Published24 {
    solver::Homes homes;
    int fewest = 0;
};

inline std::vector<Published24> published24(const std::string& fixtures) {
    std::ifstream in(fixtures + "/solver/korf-felner-24.txt");
    std::vector<Published24> boards;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Published24 b;
        b.homes.assign(25, 0);
        s >> b.fewest;
        for (int p = 0; p < 25; ++p) {
            int tile = 0;
            s >> tile;
            b.homes[size_t(24 - p)] = int16_t(24 - tile);
        }
        boards.push_back(std::move(b));
    }
    return boards;
}

} // namespace testing_support
