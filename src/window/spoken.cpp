#include "window/spoken.h"

#include "toolkit/text.h"

#include <string_view>
#include <vector>

namespace spoken {

std::string fill(const char* format, std::initializer_list<std::string> values) {
    // As the game's other texts are filled in.
    std::vector<std::string_view> v(values.begin(), values.end());
    switch (v.size()) {
    case 0: return tk::fill(format, {});
    case 1: return tk::fill(format, {v[0]});
    case 2: return tk::fill(format, {v[0], v[1]});
    default: return tk::fill(format, {v[0], v[1], v[2]});
    }
}

} // namespace spoken
