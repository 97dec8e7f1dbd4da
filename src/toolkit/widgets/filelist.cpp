#include "toolkit/widgets/controls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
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
    std::error_code ec;
    // Names are bytes here: std::filesystem keeps names that are not valid UTF-8.
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        std::string name = it->path().filename().native();
        std::string l = lower(name);
        if (patterns_.empty() ||
            std::any_of(patterns_.begin(), patterns_.end(), [&](auto& p) { return matches(l, p); }))
            keyed.emplace_back(std::move(l), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    names_.reserve(keyed.size());
    for (auto& k : keyed) names_.push_back(std::move(k.second));
}

} // namespace tk
