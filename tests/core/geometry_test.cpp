#include "core/geometry.h"

#include <gtest/gtest.h>

namespace {

struct CrCase {
    int16_t pos, grid, col, row;
};

TEST(Geometry, ColumnAndRowOfPosition) {
    const CrCase cases[] = {{0, 6, 0, 0}, {5, 6, 5, 0}, {6, 6, 0, 1},      {35, 6, 5, 5},
                            {3, 2, 1, 1}, {4, 2, 0, 2}, {120, 11, 10, 10}, {11, 11, 0, 1}};
    for (const auto& c : cases) {
        const auto cr = geometry::crFromPos(c.pos, c.grid);
        EXPECT_EQ(cr.col, c.col) << "pos " << c.pos << " grid " << c.grid;
        EXPECT_EQ(cr.row, c.row) << "pos " << c.pos << " grid " << c.grid;
        EXPECT_EQ(geometry::posFromCR(c.col, c.row, c.grid), c.pos);
    }
}

TEST(Geometry, CornerOfPosition) {
    struct Case {
        int16_t pos, x, y;
    };
    const Case cases[] = {{0, 0, 0}, {5, 430, 0}, {7, 86, 65}, {35, 430, 325}};
    for (const auto& c : cases) {
        const auto xy = geometry::xyOfPos(c.pos, 6, 86, 65);
        EXPECT_EQ(xy.x, c.x) << c.pos;
        EXPECT_EQ(xy.y, c.y) << c.pos;
    }
}

TEST(Geometry, PositionAtPoint) {
    struct Case {
        float x, y;
        int16_t pos;
    };
    const Case cases[] = {
        {85.9f, 0, 0},                     // below TileW: column 0 by the shortcut
        {86, 0, 1},                        // on the next cell's first pixel
        {-3, -3, 0},                       // left of and above the board
        {171.5f, 0, 2},                    // 171.5 rounds to 172 (even): 172 \ 86 = column 2
        {170.5f, 0, 1},                    // 170.5 rounds to 170 (even): column 1
        {515.4f, 389, 35}, {515.9f, 0, 6}, // rounds to 516: past the grid already
        {516, 0, 6},                       // the board's extra pixel column maps past the grid
        {0, 390, 36},                      // and the extra row past the last row
    };
    for (const auto& c : cases)
        EXPECT_EQ(geometry::posAt(c.x, c.y, 6, 86, 65), c.pos) << c.x << "," << c.y;
}

} // namespace
