// Board geometry as pure functions; tlmain's four geometry procedures store their results in
// the shared Found* variables.
#pragma once

#include <cstdint>

namespace geometry {

struct ColRow {
    int16_t col;
    int16_t row;
};
struct XY {
    int16_t x;
    int16_t y;
};

ColRow crFromPos(int16_t pos, int16_t gridSize);
int16_t posFromCR(int16_t c, int16_t r, int16_t gridSize);
XY xyOfPos(int16_t pos, int16_t gridSize, int16_t tileW, int16_t tileH);
// x, y are board pixels; no upper clamp, so the board's last pixel row/column maps outside.
int16_t posAt(float x, float y, int16_t gridSize, int16_t tileW, int16_t tileH);

} // namespace geometry
