#include "library/paging.h"

namespace paging {

int scrollMax(int n) {
    if (n < 7) return 2;
    const int m = n % 2 ? n + 1 : n;
    return m - 4;
}

std::array<std::string, SlotCount> wanted(const std::string& folder,
                                          const std::vector<std::string>& names, int v) {
    return wanted(
        folder, int(names.size()), [&](int i) -> const std::string& { return names[size_t(i)]; },
        v);
}

std::array<std::string, SlotCount> wanted(const std::string& folder, int count,
                                          const std::function<const std::string&(int)>& name,
                                          int v) {
    std::array<std::string, SlotCount> out;
    const int first = v - FirstValue;
    for (int k = 0; k < SlotCount; ++k) {
        const int i = first + k;
        // Names are used exactly as listed: trimming blanks could name another file.
        if (i >= 0 && i < count) out[size_t(k)] = folder + "/" + name(i);
    }
    return out;
}

std::array<int, SlotCount> handOver(std::array<std::string, SlotCount> tags,
                                    const std::array<std::string, SlotCount>& want) {
    std::array<int, SlotCount> from;
    for (int k = 0; k < SlotCount; ++k) {
        from[size_t(k)] = -1;
        const std::string& f = want[size_t(k)];
        if (!f.empty())
            for (int j = 0; j < SlotCount; ++j)
                if (j != k && tags[size_t(j)] == f) {
                    from[size_t(k)] = j;
                    tags[size_t(j)].clear();
                    break;
                }
        tags[size_t(k)] = f;
    }
    return from;
}

} // namespace paging
