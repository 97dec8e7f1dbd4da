#include "core/patterns.h"

namespace patterns {

std::vector<std::vector<uint8_t>> partition(int n) {
    switch (n) {
    case 2: return {{0, 1, 2}};
    case 3: return {{0, 1, 3, 4}, {2, 5, 6, 7}};
    default: return {{0, 1, 4, 5, 8, 9}, {2, 3, 6, 7, 10, 11}, {12, 13, 14}};
    }
}

uint32_t rank(const uint8_t* pos, int k, int cells) {
    uint32_t r = 0;
    for (int i = 0; i < k; ++i) {
        int below = 0; // cells taken before this one that lie before it
        for (int j = 0; j < i; ++j) below += pos[j] < pos[i];
        r = r * uint32_t(cells - i) + uint32_t(pos[i] - below);
    }
    return r;
}

std::vector<std::array<int8_t, 4>> neighbours(int n) {
    std::vector<std::array<int8_t, 4>> nb(size_t(n * n));
    for (int p = 0; p < n * n; ++p) {
        const int r = p / n, c = p % n;
        nb[size_t(p)] = {int8_t(c > 0 ? p - 1 : -1), int8_t(c < n - 1 ? p + 1 : -1),
                         int8_t(r > 0 ? p - n : -1), int8_t(r < n - 1 ? p + n : -1)};
    }
    return nb;
}

size_t tableBytes(int k, int cells) {
    size_t size = 1;
    for (int i = 0; i < k; ++i) size *= size_t(cells - i);
    return (size + 3) / 4;
}

size_t allBytes(int n) {
    size_t bytes = 0;
    for (const auto& tiles : partition(n)) bytes += tableBytes(int(tiles.size()), n * n);
    return bytes;
}

std::vector<uint8_t> build(const std::vector<uint8_t>& tiles, int n) {
    // The breadth-first search runs over the pieces' cells packed four bits each, which needs no
    // ranking per step; the finished table is then stored by rank.
    const int cells = n * n, k = int(tiles.size());
    std::vector<uint8_t> packed(size_t(1) << (4 * k), 0xFF);
    const auto nb = neighbours(n);
    std::vector<uint32_t> queue;
    uint32_t goal = 0;
    for (int i = 0; i < k; ++i) goal |= uint32_t(tiles[size_t(i)]) << (4 * i);
    packed[goal] = 0;
    queue.push_back(goal);
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t s = queue[head];
        const uint8_t d = uint8_t(packed[s] + 1);
        uint32_t occupied = 0;
        for (int i = 0; i < k; ++i) occupied |= 1u << ((s >> (4 * i)) & 15);
        for (int i = 0; i < k; ++i) {
            const unsigned from = (s >> (4 * i)) & 15;
            for (const int8_t to : nb[from]) {
                if (to < 0 || (occupied & (1u << to))) continue;
                const uint32_t s2 = (s & ~(15u << (4 * i))) | (uint32_t(to) << (4 * i));
                if (packed[s2] != 0xFF) continue;
                packed[s2] = d;
                queue.push_back(s2);
            }
        }
    }
    std::vector<uint8_t> table(tableBytes(k, cells), 0);
    uint8_t pos[16];
    for (const uint32_t s : queue) {
        for (int i = 0; i < k; ++i) pos[i] = uint8_t((s >> (4 * i)) & 15);
        const uint32_t r = rank(pos, k, cells);
        table[r >> 2] |= uint8_t((packed[s] % 3) << ((r & 3) * 2));
    }
    return table;
}

} // namespace patterns
