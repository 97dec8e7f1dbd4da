/*
 * Converts between cell numbers, counted row by row from 0, columns and rows, and board pixels.
 */
#include "core/geometry.h"

#include "core/numeric.h"

namespace geometry {

ColRow crFromPos(int16_t pos, int16_t gridSize) {
    if (pos < gridSize) return {pos, 0};
    return {int16_t(pos % gridSize), int16_t(pos / gridSize)};
}

int16_t posFromCR(int16_t c, int16_t r, int16_t gridSize) { return int16_t(r * gridSize + c); }

XY xyOfPos(int16_t pos, int16_t gridSize, int16_t tileW, int16_t tileH) {
    if (pos < gridSize) return {int16_t(pos * tileW), 0};
    return {int16_t((pos % gridSize) * tileW), int16_t((pos / gridSize) * tileH)};
}

// Anything left of or above the first tile's far edge, negatives included, counts as 0. With
// 50-pixel tiles and grid 4, (120, 60) gives column 2, row 1, cell 6.
int16_t posAt(float x, float y, int16_t gridSize, int16_t tileW, int16_t tileH) {
    int col = x < float(tileW) ? 0 : num::roundEven(x) / tileW;
    int row = y < float(tileH) ? 0 : num::roundEven(y) / tileH;
    return int16_t(gridSize * row + col);
}

} // namespace geometry
