// Writes the solver's tables, which take half a minute to make, into the data file zolta.tables
// (core/tablefile.h) that the programs map.
#include "core/patterns.h"
#include "core/tablefile.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Made {
    std::string name;
    std::function<std::vector<uint8_t>()> make;
};

// Every table of the file, in the order it keeps them. A new table is one more entry here.
std::vector<Made> made() {
    std::vector<Made> all;
    for (const auto& tiles : patterns::partition(4))
        all.push_back(
            {patterns::tableName(tiles, 4), [tiles] { return patterns::build(tiles, 4); }});
    return all;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-solver-tables OUTPUT\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
    for (const Made& m : made()) tables.emplace_back(m.name, m.make());
    if (!tablefile::write(argv[1], tables)) {
        std::fprintf(stderr, "make-solver-tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
