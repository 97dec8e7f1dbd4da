#include "toolkit/widgets/surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tk {

Surface::Surface(int w, int h, Color fill, double ratio)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), ratio_(ratio > 0 ? ratio : 1.0) {
    dw_ = edge(w_), dh_ = edge(h_);
    if (w_ == 0 || h_ == 0 || dw_ <= 0 || dh_ <= 0) {
        w_ = h_ = dw_ = dh_ = 0;
        return;
    }
    px_.assign(size_t(dw_) * size_t(dh_), toArgb(fill));
}

int Surface::edge(int v) const {
    if (ratio_ == 1.0) return v;
    return int(std::nearbyint(double(v) * ratio_));
}

int Surface::lineWidth() const { return std::max(1, int(std::ceil(ratio_ - 1e-9))); }

int Surface::lineStart(int v, int deviceLimit) const {
    return std::max(0, std::min(edge(v), deviceLimit - lineWidth()));
}

Color Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return devicePixel(std::min(edge(x), dw_ - 1), std::min(edge(y), dh_ - 1));
}

Color Surface::devicePixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= dw_ || y >= dh_) return 0;
    return fromArgb(px_[size_t(y) * dw_ + x]);
}

void Surface::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    fillDevice(edge(x), edge(y), edge(x + 1), edge(y + 1), toArgb(c));
}

void Surface::fill(Color c) { std::fill(px_.begin(), px_.end(), toArgb(c)); }

void Surface::resize(int w, int h, Color fill) {
    if (w == w_ && h == h_) return;
    Surface n(w, h, fill, ratio_);
    bitBlt(n, 0, 0, w_, h_, *this, 0, 0);
    *this = std::move(n);
}

void Surface::fillDevice(int x0, int y0, int x1, int y1, uint32_t v) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, dw_), y1 = std::min(y1, dh_);
    if (x0 >= x1) return;
    for (int yy = y0; yy < y1; ++yy)
        std::fill(px_.begin() + ptrdiff_t(yy) * dw_ + x0, px_.begin() + ptrdiff_t(yy) * dw_ + x1,
                  v);
}

void Surface::line(int x1, int y1, int x2, int y2, Color c, bool dotted) {
    // The dot pattern counts logical pixels from the start point, whichever way the line runs.
    const uint32_t v = toArgb(c);
    const int lw = lineWidth();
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
        const int bandLimit = across ? dh_ : dw_;
        const int f0 = lineStart(fixed, bandLimit), f1 = f0 + lw;
        const int s0 = edge(fixed), s1 = edge(fixed + 1); // the line's own logical pixel
        auto at = [&](int a, int k) -> uint32_t& {
            return across ? px_[size_t(k) * dw_ + size_t(a)] : px_[size_t(a) * dw_ + size_t(k)];
        };
        for (int i = lo; i <= hi; ++i) {
            const int pos = from + i * step;
            const int a0 = edge(pos), a1 = std::min(edge(pos + 1), across ? dw_ : dh_);
            if (!dotted || i % 6 < 3) {
                if (across)
                    fillDevice(a0, f0, a1, f1, v);
                else
                    fillDevice(f0, a0, f1, a1, v);
                continue;
            }
            // A gap shows what is under it. Where the line is wider than its own pixel, the part
            // beside that pixel may still hold an earlier solid line of the same place: it takes
            // the picture next to it, so no thin line is left in the gap.
            for (int a = a0; a < a1; ++a) {
                if (s1 < f1 && f1 < bandLimit)
                    for (int k = s1; k < f1; ++k) at(a, k) = at(a, f1);
                if (f0 < s0 && f0 > 0)
                    for (int k = f0; k < s0; ++k) at(a, k) = at(a, f0 - 1);
            }
        }
        return;
    }
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int i = 0;; ++i) {
        if ((!dotted || i % 6 < 3) && x1 >= 0 && y1 >= 0 && x1 < w_ && y1 < h_)
            fillDevice(lineStart(x1, dw_), lineStart(y1, dh_), lineStart(x1, dw_) + lw,
                       lineStart(y1, dh_) + lw, v);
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
    if (x0 >= x1 || y0 >= y1) return;
    fillDevice(edge(x0), edge(y0), edge(x1), edge(y1), toArgb(c));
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
    const int dx0 = dst.edge(dx), dx1 = dst.edge(dx + w), dy0 = dst.edge(dy),
              dy1 = dst.edge(dy + h);
    const int sx0 = src.edge(sx), sx1 = src.edge(sx + w), sy0 = src.edge(sy),
              sy1 = src.edge(sy + h);
    const int dw = dx1 - dx0, dh = dy1 - dy0, sw = sx1 - sx0, sh = sy1 - sy0;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const int dStride = dst.deviceWidth(), sStride = src.deviceWidth();
    if (dw == sw && dh == sh) {
        const size_t bytes = size_t(dw) * 4;
        auto row = [&](int r) {
            std::memmove(dst.bits() + size_t(dy0 + r) * dStride + dx0,
                         src.bits() + size_t(sy0 + r) * sStride + sx0, bytes);
        };
        if (&dst == &src && dy0 > sy0) // overlapping copy within one surface: go bottom-up
            for (int r = dh - 1; r >= 0; --r) row(r);
        else
            for (int r = 0; r < dh; ++r) row(r);
        return;
    }
    // The spans differ: each destination pixel takes the source pixel under its centre.
    std::vector<uint32_t> from(size_t(sw) * size_t(sh));
    for (int r = 0; r < sh; ++r)
        std::memcpy(from.data() + size_t(r) * sw, src.bits() + size_t(sy0 + r) * sStride + sx0,
                    size_t(sw) * 4);
    std::vector<int> col(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i) col[size_t(i)] = int((int64_t(2 * i + 1) * sw) / (2 * dw));
    for (int r = 0; r < dh; ++r) {
        const int sr = int((int64_t(2 * r + 1) * sh) / (2 * dh));
        const uint32_t* s = from.data() + size_t(sr) * sw;
        uint32_t* d = dst.bits() + size_t(dy0 + r) * dStride + dx0;
        for (int i = 0; i < dw; ++i) d[i] = s[col[size_t(i)]];
    }
}

} // namespace tk
