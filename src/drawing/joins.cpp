#include "drawing/joins.h"

#include "core/geometry.h"

namespace gridlines {

bool joined(int16_t a, int16_t b, int16_t gridSize, Across across) {
    // The row and column tests below keep homes 5 and 6 apart on a grid of 6: consecutive, but in
    // different rows.
    if (a < 0 || b < 0) return false;
    const geometry::ColRow p = geometry::crFromPos(a, gridSize);
    const geometry::ColRow q = geometry::crFromPos(b, gridSize);
    if (across == Across::Vertical) return p.col == q.col - 1 && p.row == q.row;
    return p.row == q.row - 1 && p.col == q.col;
}

} // namespace gridlines
