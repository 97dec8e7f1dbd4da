#include "toolkit/widgets/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tk {

Surface::Surface(int w, int h, Color fill)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(size_t(w_) * size_t(h_), toArgb(fill)) {
    if (w_ == 0 || h_ == 0) w_ = h_ = 0, px_.clear();
}

Color Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return fromArgb(px_[size_t(y) * w_ + x]);
}

void Surface::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[size_t(y) * w_ + x] = toArgb(c);
}

void Surface::fill(Color c) { std::fill(px_.begin(), px_.end(), toArgb(c)); }

void Surface::resize(int w, int h, Color fill) {
    if (w == w_ && h == h_) return;
    Surface n(w, h, fill);
    bitBlt(n, 0, 0, w_, h_, *this, 0, 0);
    *this = std::move(n);
}

void Surface::line(int x1, int y1, int x2, int y2, Color c, bool dotted) {
    // The dot pattern counts pixels from the start point, whichever way the line runs.
    const uint32_t v = toArgb(c);
    if (x1 == x2 || y1 == y2) {
        // Grid lines are all straight: walk only the part inside the surface.
        const bool across = y1 == y2;
        const int from = across ? x1 : y1, to = across ? x2 : y2;
        const int fixed = across ? y1 : x1, limit = across ? w_ : h_;
        if (fixed < 0 || fixed >= (across ? h_ : w_)) return;
        const int step = from <= to ? 1 : -1, n = std::abs(to - from);
        // First and last i with from + i * step inside [0, limit).
        int lo = 0, hi = n;
        if (step > 0)
            lo = std::max(lo, -from), hi = std::min(hi, limit - 1 - from);
        else
            lo = std::max(lo, from - (limit - 1)), hi = std::min(hi, from);
        const std::ptrdiff_t stride = across ? step : std::ptrdiff_t(step) * w_;
        const std::ptrdiff_t start =
            across ? std::ptrdiff_t(fixed) * w_ + from : std::ptrdiff_t(from) * w_ + fixed;
        for (int i = lo; i <= hi; ++i)
            if (!dotted || i % 6 < 3) px_[size_t(start + i * stride)] = v;
        return;
    }
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int i = 0;; ++i) {
        if ((!dotted || i % 6 < 3) && x1 >= 0 && y1 >= 0 && x1 < w_ && y1 < h_)
            px_[size_t(y1) * w_ + x1] = v;
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

void Surface::outline(int x1, int y1, int x2, int y2, Color c) {
    line(x1, y1, x2, y1, c);
    line(x2, y1, x2, y2, c);
    line(x2, y2, x1, y2, c);
    line(x1, y2, x1, y1, c);
}

void Surface::fillRect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    if (x0 >= x1) return;
    const uint32_t v = toArgb(c);
    for (int yy = y0; yy < y1; ++yy)
        std::fill(px_.begin() + size_t(yy) * w_ + x0, px_.begin() + size_t(yy) * w_ + x1, v);
}

void bitBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    // Clip against the source, then the destination, moving both origins together.
    auto clip = [&](int& d, int& s, int& len, int dLimit, int sLimit) {
        if (s < 0) d -= s, len += s, s = 0;
        if (d < 0) s -= d, len += d, d = 0;
        len = std::min({len, dLimit - d, sLimit - s});
    };
    clip(dx, sx, w, dst.width(), src.width());
    clip(dy, sy, h, dst.height(), src.height());
    if (w <= 0 || h <= 0) return;
    if (&dst == &src && dy > sy) { // overlapping copy within one surface: go bottom-up
        for (int r = h - 1; r >= 0; --r)
            std::memmove(dst.bits() + size_t(dy + r) * dst.width() + dx,
                         src.bits() + size_t(sy + r) * src.width() + sx, size_t(w) * 4);
        return;
    }
    for (int r = 0; r < h; ++r)
        std::memmove(dst.bits() + size_t(dy + r) * dst.width() + dx,
                     src.bits() + size_t(sy + r) * src.width() + sx, size_t(w) * 4);
}

} // namespace tk
