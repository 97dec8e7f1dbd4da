// Writes the 4 x 4 solver's pattern tables, which take half a minute to make, for the build to put
// into the program.
#include "core/patterns.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-solver-tables OUTPUT\n");
        return 2;
    }
    const char* out = argv[1];
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 1;
    }
    bool ok = true;
    for (const auto& tiles : patterns::partition(4)) {
        const auto table = patterns::build(tiles, 4);
        ok = ok && std::fwrite(table.data(), 1, table.size(), f) == table.size();
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(out);
        std::remove(out);
        return 1;
    }
    return 0;
}
