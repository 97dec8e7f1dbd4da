// A persistent 32-bit image with the classic pixel operations. Pure C++: every pixel rule of the
// game (clipping, dotted lines, outlines) lives here and is tested here.
#pragma once

#include "toolkit/types.h"

#include <cstdint>
#include <vector>

namespace tk {

class Surface {
public:
    Surface() = default;
    Surface(int w, int h, Color fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    // Pixels are stored as 0xFFRRGGBB so the toolkit can show them without conversion.
    const uint32_t* bits() const { return px_.data(); }
    uint32_t* bits() { return px_.data(); }

    Color pixel(int x, int y) const;      // 0x00BBGGRR; out of range gives 0
    void setPixel(int x, int y, Color c); // ignored out of range

    void fill(Color c);
    // New size; what fits stays at the top-left, the rest takes fill.
    void resize(int w, int h, Color fill);

    // One-pixel line including both end points; dotted = 3 on, 3 off from the start point, the
    // gaps leaving what is under them.
    void line(int x1, int y1, int x2, int y2, Color c, bool dotted = false);
    // The border of the rectangle with corners (x1, y1) and (x2, y2), both included.
    void outline(int x1, int y1, int x2, int y2, Color c);
    void fillRect(int x, int y, int w, int h, Color c);

    bool operator==(const Surface& o) const = default;

    static uint32_t toArgb(Color c) {
        return 0xFF000000u | uint32_t(red(c)) << 16 | uint32_t(green(c)) << 8 | uint32_t(blue(c));
    }
    static Color fromArgb(uint32_t v) {
        return rgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    }

private:
    int w_ = 0;
    int h_ = 0;
    std::vector<uint32_t> px_;
};

// SRCCOPY of w × h pixels from src (sx, sy) to dst (dx, dy), clipped to both surfaces.
void bitBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy);

} // namespace tk
