#include "core/patterns5.h"

#include "core/patterns.h"

#include <bit>
#include <thread>

namespace patterns5 {

const std::vector<std::vector<uint8_t>>& partition() {
    // Blocks of neighbouring homes; the four left over lie around the centre.
    static const std::vector<std::vector<uint8_t>> groups = {{0, 1, 2, 5, 6},
                                                             {3, 4, 7, 8, 9},
                                                             {10, 11, 15, 16, 20},
                                                             {13, 14, 18, 19, 23},
                                                             {12, 17, 21, 22}};
    return groups;
}

size_t tableBytes(size_t group) {
    return patterns::tableBytes(int(partition()[group].size()), cells);
}

size_t allBytes() {
    size_t bytes = 0;
    for (size_t g = 0; g < partition().size(); ++g) bytes += tableBytes(g);
    return bytes;
}

namespace {

constexpr uint32_t all = (1u << cells) - 1;
constexpr uint32_t leftColumn = 0b0000100001000010000100001u;
constexpr uint32_t rightColumn = leftColumn << (n - 1);

// The cells the blank reaches from `from` without moving a piece of the group.
uint32_t region(uint32_t from, uint32_t free) {
    uint32_t r = from;
    for (;;) {
        const uint32_t grown =
            (r | ((r << 1) & ~leftColumn) | ((r >> 1) & ~rightColumn) | (r << n) | (r >> n)) &
            free & all;
        if (grown == r) return r;
        r = grown;
    }
}

} // namespace

std::vector<uint8_t> build(size_t group) {
    // A breadth-first search over where the group's pieces are and which of the regions they cut
    // the free cells into holds the blank, the region named by its lowest cell: inside it the
    // blank moves at no cost. The first time a placement is reached is its fewest moves.
    const auto& tiles = partition()[group];
    const int k = int(tiles.size());
    const size_t ranks = tableBytes(group);
    std::vector<uint8_t> table(ranks, 0xFF);
    std::vector<uint64_t> seen((ranks * cells + 63) / 64, 0);
    // A state is the pieces' cells, five bits each, and the region's lowest cell above them.
    std::vector<uint32_t> now, next;
    auto visit = [&](const uint8_t* pos, uint32_t free, uint32_t blankCell, uint8_t depth) {
        const uint32_t low = uint32_t(std::countr_zero(region(1u << blankCell, free)));
        const uint32_t r = patterns::rank(pos, k, cells);
        const size_t id = size_t(r) * cells + low;
        if (seen[id / 64] & (uint64_t(1) << (id % 64))) return;
        seen[id / 64] |= uint64_t(1) << (id % 64);
        if (table[r] == 0xFF) table[r] = depth;
        uint32_t s = low << (5 * k);
        for (int i = 0; i < k; ++i) s |= uint32_t(pos[i]) << (5 * i);
        next.push_back(s);
    };
    {
        uint32_t occupied = 0;
        for (const uint8_t t : tiles) occupied |= 1u << t;
        visit(tiles.data(), all & ~occupied, cells - 1, 0);
        now.swap(next);
    }
    uint8_t pos[8];
    for (uint8_t d = 1; !now.empty(); ++d) {
        for (const uint32_t s : now) {
            uint32_t occupied = 0;
            for (int i = 0; i < k; ++i) {
                pos[i] = uint8_t((s >> (5 * i)) & 31);
                occupied |= 1u << pos[i];
            }
            const uint32_t free = all & ~occupied;
            const uint32_t reach = region(1u << (s >> (5 * k)), free);
            for (int i = 0; i < k; ++i) {
                const int c = pos[i], row = c / n, col = c % n;
                const int around[4] = {col > 0 ? c - 1 : -1, col < n - 1 ? c + 1 : -1,
                                       row > 0 ? c - n : -1, row < n - 1 ? c + n : -1};
                for (const int to : around) {
                    if (to < 0 || !(reach & (1u << to))) continue;
                    // The piece slides into the blank at `to`, leaving the blank where it was.
                    pos[i] = uint8_t(to);
                    visit(pos, (free & ~(1u << to)) | (1u << c), uint32_t(c), d);
                    pos[i] = uint8_t(c);
                }
            }
        }
        now.swap(next);
        next.clear();
    }
    return table;
}

std::vector<uint8_t> buildAll() {
    std::vector<std::vector<uint8_t>> tables(partition().size());
    std::vector<std::thread> threads;
    for (size_t g = 0; g < tables.size(); ++g)
        threads.emplace_back([&tables, g] { tables[g] = build(g); });
    for (auto& t : threads) t.join();
    std::vector<uint8_t> all;
    all.reserve(allBytes());
    for (const auto& t : tables) all.insert(all.end(), t.begin(), t.end());
    return all;
}

std::string tableName() {
    // Another partition is another table, under another name.
    return "5x5:5-5-5-5-4 a";
}

} // namespace patterns5
