#include "toolkit/widgets/surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tk {

Surface::Surface(int w, int h, Color fill, double ratio)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), ratio_(ratio > 0 ? ratio : 1.0),
      lineWidth_(std::max(1, int(std::ceil(ratio_ - 1e-9)))) {
    dw_ = edge(w_), dh_ = edge(h_);
    if (w_ == 0 || h_ == 0 || dw_ <= 0 || dh_ <= 0) {
        w_ = h_ = dw_ = dh_ = 0;
        return;
    }
    px_.assign(size_t(dw_) * size_t(dh_), toArgb(fill));
}

int Surface::scaled(int v) const { return int(std::nearbyint(double(v) * ratio_)); }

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
    if (x0 >= x1 || y0 >= y1) return;
    uint32_t* row = px_.data() + size_t(y0) * size_t(dw_) + size_t(x0);
    const int n = x1 - x0;
    if (n == 1) { // a column of a vertical line
        for (int yy = y0; yy < y1; ++yy, row += dw_) *row = v;
        return;
    }
    for (int yy = y0; yy < y1; ++yy, row += dw_) std::fill_n(row, n, v);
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
        if (ratio_ == 1.0) {
            // A logical pixel is a device pixel: the line's own pixels, written in place. A
            // slide move draws 242 of these; the runs below cost a call each.
            const ptrdiff_t unit = across ? 1 : ptrdiff_t(dw_), stride = step * unit;
            const ptrdiff_t base = (across ? ptrdiff_t(fixed) * dw_ : fixed) + from * unit;
            uint32_t* px = px_.data() + base + ptrdiff_t(lo) * stride;
            if (!dotted) {
                for (int i = lo; i <= hi; ++i, px += stride) *px = v;
                return;
            }
            for (int i = lo, phase = lo % 6; i <= hi; ++i, px += stride) {
                if (phase < 3) *px = v;
                phase = phase == 5 ? 0 : phase + 1;
            }
            return;
        }
        const int bandLimit = across ? dh_ : dw_;
        const int f0 = lineStart(fixed, bandLimit), f1 = f0 + lw;
        const int s0 = edge(fixed), s1 = edge(fixed + 1); // the line's own logical pixel
        auto at = [&](int a, int k) -> uint32_t& {
            return across ? px_[size_t(k) * dw_ + size_t(a)] : px_[size_t(a) * dw_ + size_t(k)];
        };
        const bool overflow = s1 < f1 || f0 < s0;
        // Runs of logical pixels that are all on or all off, each one span of device pixels.
        for (int i = lo; i <= hi;) {
            const bool on = !dotted || i % 6 < 3;
            const int j = !dotted ? hi : std::min(hi, i + (on ? 2 : 5) - i % 6);
            const int p0 = std::min(from + i * step, from + j * step);
            const int p1 = std::max(from + i * step, from + j * step);
            const int a0 = edge(p0), a1 = std::min(edge(p1 + 1), across ? dw_ : dh_);
            i = j + 1;
            if (on) {
                if (across)
                    fillDevice(a0, f0, a1, f1, v);
                else
                    fillDevice(f0, a0, f1, a1, v);
                continue;
            }
            if (!overflow) continue;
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

// Copies dh rows of dw device pixels from (sx0, sy0) of src to (dx0, dy0) of dst; a copy lower
// down within one surface goes bottom-up, so the rows it reads are not yet overwritten.
static void copyRows(Surface& dst, int dx0, int dy0, const Surface& src, int sx0, int sy0, int dw,
                     int dh) {
    const int dStride = dst.deviceWidth(), sStride = src.deviceWidth();
    auto row = [&](int k) {
        std::memmove(dst.bits() + size_t(dy0 + k) * dStride + dx0,
                     src.bits() + size_t(sy0 + k) * sStride + sx0, size_t(dw) * 4);
    };
    if (&dst == &src && dy0 > sy0)
        for (int k = dh - 1; k >= 0; --k) row(k);
    else
        for (int k = 0; k < dh; ++k) row(k);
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
    // Whole device pixels, one to one from the rectangle's first: a piece shows exactly the
    // pixels of its home place wherever it lands. Where rounding makes the target span a pixel
    // longer, the source's last pixel is repeated; that falls in the column and row past the
    // cell a piece copy carries, which the grid line or outline drawn next covers.
    if (const double ratio = dst.ratio(); ratio == src.ratio() && ratio == std::floor(ratio)) {
        // A whole ratio shared by both: every span has the same width, whole rows of pixels.
        const int dx0 = dst.edge(dx), dy0 = dst.edge(dy), sx0 = src.edge(sx), sy0 = src.edge(sy);
        copyRows(dst, dx0, dy0, src, sx0, sy0, dst.edge(dx + w) - dx0, dst.edge(dy + h) - dy0);
        return;
    }
    auto map = [](const Surface& d, int dFrom, const Surface& sr, int sFrom, int len) {
        std::vector<int> m;
        const int d0 = d.edge(dFrom), dn = d.edge(dFrom + len) - d0;
        m.reserve(size_t(dn));
        if (d.ratio() == sr.ratio()) {
            const int s0 = sr.edge(sFrom), sn = sr.edge(sFrom + len) - s0;
            for (int i = 0; i < dn; ++i) m.push_back(s0 + std::min(i, sn - 1));
            return m;
        }
        // Two ratios (the window between two screens for a moment): each logical pixel's span
        // takes the nearest device pixels of its source pixel's span.
        for (int k = 0; k < len; ++k) {
            const int k0 = d.edge(dFrom + k), kn = d.edge(dFrom + k + 1) - k0;
            const int s0 = sr.edge(sFrom + k), sn = sr.edge(sFrom + k + 1) - s0;
            for (int i = 0; i < kn; ++i) m.push_back(s0 + i * sn / kn);
        }
        return m;
    };
    const std::vector<int> cols = map(dst, dx, src, sx, w), rows = map(dst, dy, src, sy, h);
    if (cols.empty() || rows.empty()) return;
    const int dx0 = dst.edge(dx), dy0 = dst.edge(dy);
    const int dw = int(cols.size()), dh = int(rows.size());
    const int dStride = dst.deviceWidth(), sStride = src.deviceWidth();
    auto shifted = [](const std::vector<int>& m) {
        for (size_t i = 1; i < m.size(); ++i)
            if (m[i] != m[0] + int(i)) return false;
        return true;
    };
    if (shifted(cols) && shifted(rows)) {
        // The same spans on both sides: whole rows of pixels.
        copyRows(dst, dx0, dy0, src, cols[0], rows[0], dw, dh);
        return;
    }
    // Read the source first: within one surface the two rectangles may overlap.
    const int sx0 = *std::min_element(cols.begin(), cols.end());
    const int sx1 = *std::max_element(cols.begin(), cols.end()) + 1;
    const int sy0 = *std::min_element(rows.begin(), rows.end());
    const int sy1 = *std::max_element(rows.begin(), rows.end()) + 1;
    const int sw = sx1 - sx0;
    std::vector<uint32_t> from(size_t(sw) * size_t(sy1 - sy0));
    for (int r = sy0; r < sy1; ++r)
        std::memcpy(from.data() + size_t(r - sy0) * sw, src.bits() + size_t(r) * sStride + sx0,
                    size_t(sw) * 4);
    for (int r = 0; r < dh; ++r) {
        const uint32_t* sp = from.data() + size_t(rows[size_t(r)] - sy0) * sw;
        uint32_t* d = dst.bits() + size_t(dy0 + r) * dStride + dx0;
        for (int i = 0; i < dw; ++i) d[i] = sp[cols[size_t(i)] - sx0];
    }
}

} // namespace tk
