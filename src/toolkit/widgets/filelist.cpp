#include "toolkit/widgets/controls.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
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
    // Each name with its sort key, made once: lowering both names at every comparison cost
    // more than the folder's listing.
    std::vector<std::pair<std::string, std::string>> keyed;
    // Read straight from the directory, names as bytes (not valid UTF-8 is kept), each kind from
    // the entry itself where the file system gives it: a library of tens of thousands of
    // pictures is listed in the time the system takes to read the directory.
    DIR* dir = ::opendir(path_.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type == DT_DIR) continue;
        if (e->d_type != DT_REG) {
            // Unknown kind, or a link: what it leads to decides.
            struct stat st {};
            if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        std::string name = e->d_name;
        std::string l = lower(name);
        if (patterns_.empty() ||
            std::any_of(patterns_.begin(), patterns_.end(), [&](auto& p) { return matches(l, p); }))
            keyed.emplace_back(std::move(l), std::move(name));
    }
    ::closedir(dir);
    std::sort(keyed.begin(), keyed.end());
    names_.reserve(keyed.size());
    for (auto& k : keyed) names_.push_back(std::move(k.second));
}

} // namespace tk
