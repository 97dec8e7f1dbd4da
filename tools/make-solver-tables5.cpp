// Writes the 5 x 5 solver's pattern tables, the groups made side by side on threads.
#include "core/patterns5.h"

#include <cstdio>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-solver-tables5 OUTPUT\n");
        return 2;
    }
    const size_t groups = patterns5::partition().size();
    std::vector<std::vector<uint8_t>> tables(groups);
    std::vector<std::thread> threads;
    for (size_t g = 0; g < groups; ++g)
        threads.emplace_back([&tables, g] { tables[g] = patterns5::build(g); });
    for (auto& t : threads) t.join();
    const char* out = argv[1];
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 1;
    }
    bool ok = true;
    for (const auto& table : tables)
        ok = ok && std::fwrite(table.data(), 1, table.size(), f) == table.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(out);
        std::remove(out);
        return 1;
    }
    return 0;
}
