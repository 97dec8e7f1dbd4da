// A persistent 32-bit image with the classic pixel operations. Pure C++: every pixel rule of the
// game (clipping, dotted lines, outlines) lives here and is tested here.
//
// The game works in logical pixels; a surface may hold more device pixels than that (a HiDPI
// screen). A logical span from x to x + w covers the device pixels from edge(x) to edge(x + w),
// edge(v) = round(v · ratio) with halves to even, each edge rounded on its own: neighbouring
// spans share their edge, with no gap and no overlap. At ratio 1 every figure is the logical one.
#pragma once

#include "toolkit/types.h"

#include <cstdint>
#include <vector>

namespace tk {

class Surface {
public:
    Surface() = default;
    // w × h logical pixels at `ratio` device pixels to the pixel.
    Surface(int w, int h, Color fill = 0, double ratio = 1.0);

    int width() const { return w_; } // logical
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    double ratio() const { return ratio_; }
    int deviceWidth() const { return dw_; }
    int deviceHeight() const { return dh_; }
    // The device coordinate of the logical edge v.
    int edge(int v) const { return ratio_ == 1.0 ? v : scaled(v); }
    // How many device pixels wide a line of one logical pixel is: the same wherever it falls,
    // and wide enough to cover the widest logical pixel, so nothing drawn under a line (a
    // piece copied one pixel wider than its cell) shows beside it. A line at the surface's far
    // edge moves in to keep its width.
    int lineWidth() const { return lineWidth_; }

    // Device pixels, row by row, stored as 0xFFRRGGBB so the toolkit can show them without
    // conversion.
    const uint32_t* bits() const { return px_.data(); }
    uint32_t* bits() { return px_.data(); }

    Color pixel(int x, int y) const;       // logical: the device pixel (edge(x), edge(y))
    void setPixel(int x, int y, Color c);  // the whole logical pixel; ignored out of range
    Color devicePixel(int x, int y) const; // 0x00BBGGRR; out of range gives 0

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
    void fillDevice(int x0, int y0, int x1, int y1, uint32_t v); // [x0, x1) × [y0, y1), clipped
    int lineStart(int v, int deviceLimit) const; // where a line across logical v begins
    int scaled(int v) const;
    int w_ = 0;
    int h_ = 0;
    int dw_ = 0;
    int dh_ = 0;
    double ratio_ = 1.0;
    int lineWidth_ = 1;
    std::vector<uint32_t> px_;
};

// SRCCOPY of w × h logical pixels from src (sx, sy) to dst (dx, dy), clipped to both surfaces.
// Whole device pixels move one to one from the rectangle's top-left; where the target's span is
// a pixel longer than the source's (fractional ratios round each edge on its own) the source's
// last column or row is repeated, and where it is shorter the source's last is dropped. Between
// surfaces of different ratios each logical pixel takes the nearest pixels of its source pixel.
// A copy never takes a pixel from outside its source rectangle.
void bitBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy);

} // namespace tk
