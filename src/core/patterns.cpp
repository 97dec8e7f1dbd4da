#include "core/patterns.h"

#include <algorithm>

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
    return size;
}

size_t allBytes(int n) {
    size_t bytes = 0;
    for (const auto& tiles : partition(n)) bytes += tableBytes(int(tiles.size()), n * n);
    return bytes;
}

std::string tableName(const std::vector<uint8_t>& tiles, int n) {
    std::string name = std::to_string(n) + "x" + std::to_string(n) + ":";
    for (size_t i = 0; i < tiles.size(); ++i) name += (i ? "," : "") + std::to_string(tiles[i]);
    return name;
}

std::vector<uint8_t> build(const std::vector<uint8_t>& tiles, int n) {
    // A breadth-first search over the group's cells and the blank's, packed four bits each so
    // that a step needs no ranking: a move of the blank onto one of the group's pieces costs one,
    // onto any other piece nothing. The finished table keeps, by rank, the least count over the
    // blank's cells.
    const int cells = n * n, k = int(tiles.size());
    const int blankShift = 4 * k;
    std::vector<uint8_t> dist(size_t(1) << (4 * k + 4), 0xFF);
    const auto nb = neighbours(n);
    std::vector<uint32_t> now, next;
    uint32_t goal = uint32_t(cells - 1) << blankShift;
    for (int i = 0; i < k; ++i) goal |= uint32_t(tiles[size_t(i)]) << (4 * i);
    dist[goal] = 0;
    now.push_back(goal);
    for (uint8_t d = 0; !now.empty(); ++d) {
        // The moves that cost nothing grow this depth's list as it is walked.
        for (size_t head = 0; head < now.size(); ++head) {
            const uint32_t s = now[head];
            if (dist[s] != d) continue;
            const unsigned blank = s >> blankShift;
            for (const int8_t to : nb[blank]) {
                if (to < 0) continue;
                uint32_t s2 = (s & ((1u << blankShift) - 1)) | (uint32_t(to) << blankShift);
                int piece = -1;
                for (int i = 0; i < k; ++i)
                    if (((s >> (4 * i)) & 15) == unsigned(to)) piece = i;
                if (piece >= 0) {
                    s2 = (s2 & ~(15u << (4 * piece))) | (blank << (4 * piece));
                    if (dist[s2] <= d + 1) continue;
                    dist[s2] = uint8_t(d + 1);
                    next.push_back(s2);
                } else {
                    if (dist[s2] <= d) continue;
                    dist[s2] = d;
                    now.push_back(s2);
                }
            }
        }
        now.swap(next);
        next.clear();
    }
    std::vector<uint8_t> table(tableBytes(k, cells), 0xFF);
    uint8_t pos[16];
    const uint32_t pieces = 1u << blankShift;
    for (uint32_t s = 0; s < pieces; ++s) {
        uint32_t occupied = 0;
        bool distinct = true;
        for (int i = 0; i < k; ++i) {
            pos[i] = uint8_t((s >> (4 * i)) & 15);
            distinct = distinct && pos[i] < cells && !(occupied & (1u << pos[i]));
            occupied |= 1u << pos[i];
        }
        if (!distinct) continue;
        uint8_t least = 0xFF;
        for (int b = 0; b < cells; ++b)
            if (!(occupied & (1u << b)))
                least = std::min(least, dist[s | (uint32_t(b) << blankShift)]);
        table[rank(pos, k, cells)] = least;
    }
    return table;
}

} // namespace patterns
