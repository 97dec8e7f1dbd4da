#include "window/zoomsteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zoomsteps {

namespace {
// A ratio read back from the platform may be a step give or take the last bit.
constexpr double Near = 1e-6;
} // namespace

int deviceSide(int px, double z) { return int(std::floor(double(px) * z + 0.5 + Near)); }

bool fits(double z, int w, int h) {
    return deviceSide(WindowW, z) <= w && deviceSide(WindowH, z) <= h;
}

double settle(double wanted, int w, int h) {
    if (wanted >= 1 - Near && fits(wanted, w, h)) return wanted;
    double best = 1;
    for (double s : Steps)
        if (s <= wanted + Near && fits(s, w, h)) best = s;
    return best;
}

double zoomIn(double z, int w, int h) {
    for (double s : Steps)
        if (s > z + Near) return fits(s, w, h) ? s : z;
    return z;
}

double zoomOut(double z, int w, int h) {
    double below = z;
    for (double s : Steps)
        if (s < z - Near) below = s;
    return below < z ? settle(below, w, h) : z;
}

std::optional<Remembered> parseSettings(std::string_view text) {
    std::optional<Remembered> found;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        if (line.empty() || eq == std::string_view::npos) {
            if (line.empty()) continue;
            return std::nullopt; // not a file of settings
        }
        if (line.substr(0, eq) != "zoom") continue;
        const std::string_view v = line.substr(eq + 1);
        if (v == "screen") {
            found = Remembered{};
            continue;
        }
        const std::string line0 = "zoom=" + std::string(v) + "\n";
        const auto step = std::find_if(std::begin(Steps), std::end(Steps), [&](double s) {
            return settingsText({false, s}) == line0;
        });
        if (step == std::end(Steps)) return std::nullopt;
        found = Remembered{false, *step};
    }
    return found;
}

std::string settingsText(const Remembered& r) {
    if (r.screen) return "zoom=screen\n";
    // The steps are quarters and halves: two decimals at most, no trailing zeros.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", r.zoom);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return "zoom=" + s + "\n";
}

std::string withZoom(std::string_view old, const Remembered& r) {
    std::string out;
    bool zoomed = false;
    while (!old.empty()) {
        const size_t end = std::min(old.find('\n'), old.size());
        std::string_view line = old.substr(0, end);
        old.remove_prefix(std::min(end + 1, old.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (line.substr(0, eq) == "zoom") {
            if (!zoomed) out += settingsText(r);
            zoomed = true;
            continue;
        }
        out += std::string(line) + "\n";
    }
    return zoomed ? out : out + settingsText(r);
}

} // namespace zoomsteps
