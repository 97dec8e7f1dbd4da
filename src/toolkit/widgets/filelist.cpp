#include "toolkit/widgets/controls.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace tk {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The patterns the game uses are "*.ext"; a plain name matches itself.
bool matches(const std::string& name, const std::string& pattern) {
    if (pattern.size() >= 1 && pattern[0] == '*') {
        const std::string tail = pattern.substr(1);
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    }
    return name == pattern;
}

} // namespace

void FileList::setPath(const std::string& folder) {
    path_ = folder;
    refresh();
}

void FileList::setPattern(const std::string& pattern) {
    patterns_.clear();
    size_t start = 0;
    while (start <= pattern.size()) {
        const size_t end = std::min(pattern.find(';', start), pattern.size());
        if (end > start) patterns_.push_back(lower(pattern.substr(start, end - start)));
        start = end + 1;
    }
    refresh();
}

void FileList::refresh() {
    names_.clear();
    if (path_.empty()) return;
    // Each name's sort key is made once, into one buffer: lowering both names at every
    // comparison cost more than the folder's listing.
    std::vector<std::string> names;
    std::string keys;
    std::vector<std::pair<uint32_t, uint32_t>> at; // each key's start and length in `keys`
    // Read straight from the directory, names as bytes (not valid UTF-8 is kept), each kind from
    // the entry itself where the file system gives it: a library of tens of thousands of
    // pictures is listed in the time the system takes to read the directory.
    DIR* dir = ::opendir(path_.c_str());
    if (!dir) return;
    std::string l;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type == DT_DIR) continue;
        if (e->d_type != DT_REG) {
            // Unknown kind, or a link: what it leads to decides.
            struct stat st {};
            if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        l.assign(e->d_name);
        for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!patterns_.empty() && std::none_of(patterns_.begin(), patterns_.end(),
                                               [&](auto& p) { return matches(l, p); }))
            continue;
        at.emplace_back(uint32_t(keys.size()), uint32_t(l.size()));
        keys += l;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::vector<uint32_t> order(names.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::string_view all(keys);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto ka = all.substr(at[a].first, at[a].second);
        const auto kb = all.substr(at[b].first, at[b].second);
        return ka != kb ? ka < kb : names[a] < names[b];
    });
    names_.reserve(names.size());
    for (uint32_t i : order) names_.push_back(std::move(names[i]));
}

} // namespace tk
