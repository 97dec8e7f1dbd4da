// Surfaces holding more device pixels than logical ones: every logical figure covers the device
// pixels between its rounded edges, so neighbours meet with no gap and no overlap, and a line of
// one logical pixel has one width wherever it falls.
#include "toolkit/widgets/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using tk::Surface;

constexpr double Ratios[] = {1.25, 1.5, 1.75, 2.0, 3.0};

TEST(SurfaceRatio, EachEdgeRoundsOnItsOwnHalvesToEven) {
    struct Case {
        double ratio;
        int v, device;
    } cases[] = {
        {1.5, 1, 2},  {1.5, 3, 4},    {1.5, 5, 8},     {1.5, 517, 776}, {1.25, 2, 2},
        {1.25, 6, 8}, {1.25, 10, 12}, {2.0, 403, 806}, {1.0, 517, 517},
    };
    for (const Case& c : cases) {
        const Surface s(1, 1, 0, c.ratio);
        EXPECT_EQ(s.edge(c.v), c.device) << c.ratio << " " << c.v;
        EXPECT_EQ(Surface(c.v, 1, 0, c.ratio).deviceWidth(), c.device) << c.ratio << " " << c.v;
    }
}

TEST(SurfaceRatio, NeighbouringRectanglesShareTheirEdge) {
    // Cells of odd sizes at odd places, each in its own colour: every device pixel belongs to
    // exactly the cell whose rounded edges hold it.
    for (double r : Ratios) {
        Surface s(37, 23, 0, r);
        const int xs[] = {0, 5, 6, 13, 22, 31, 37}, ys[] = {0, 7, 11, 23};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 6; ++i)
                s.fillRect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j],
                           tk::rgb(10 + i, 20 + j, 1));
        for (int y = 0; y < s.deviceHeight(); ++y)
            for (int x = 0; x < s.deviceWidth(); ++x) {
                int i = 0, j = 0;
                while (x >= s.edge(xs[i + 1])) ++i;
                while (y >= s.edge(ys[j + 1])) ++j;
                ASSERT_EQ(s.devicePixel(x, y), tk::rgb(10 + i, 20 + j, 1))
                    << "ratio " << r << " device " << x << "," << y;
            }
    }
}

TEST(SurfaceRatio, LinesOfOneLogicalPixelHaveOneWidthEverywhere) {
    for (double r : Ratios) {
        std::set<int> widths;
        for (int x = 0; x < 40; ++x) {
            Surface s(40, 3, 0, r);
            s.line(x, 0, x, 2, 0xFFFFFF);
            int covered = 0;
            for (int dx = 0; dx < s.deviceWidth(); ++dx)
                covered += s.devicePixel(dx, s.deviceHeight() / 2) == 0xFFFFFF;
            widths.insert(covered);
            // All of the logical pixel it stands for: nothing drawn there before shows beside it.
            for (int dx = s.edge(x); dx < s.edge(x + 1); ++dx)
                EXPECT_EQ(s.devicePixel(dx, 0), 0xFFFFFFu) << r << " " << x;
            EXPECT_EQ(s.pixel(x, 1), 0xFFFFFFu) << "read back where it begins, " << r;
        }
        EXPECT_EQ(widths, std::set<int>{int(std::ceil(r))}) << r;
        EXPECT_EQ(Surface(1, 1, 0, r).lineWidth(), int(std::ceil(r)));
    }
}

TEST(SurfaceRatio, DottedLinesKeepTheirLogicalPattern) {
    for (double r : Ratios) {
        Surface s(14, 1, 0, r);
        s.line(0, 0, 13, 0, 0xFFFFFF, true);
        std::string got;
        for (int x = 0; x < 14; ++x) got += s.pixel(x, 0) == 0xFFFFFF ? '#' : '.';
        EXPECT_EQ(got, "###...###...##") << r;
        // The gaps are whole: not one device pixel of a gap is drawn on.
        for (int dx = s.edge(3); dx < s.edge(6); ++dx) EXPECT_EQ(s.devicePixel(dx, 0), 0u) << r;
    }
}

TEST(SurfaceRatio, OutlinesCoverTheRectanglesBorderAtEveryRatio) {
    for (double r : Ratios) {
        Surface s(9, 7, 0, r);
        s.outline(0, 0, 8, 6, 0xFFFFFF);
        // The far sides lie on the surface's last pixels and keep their width inside it.
        const int lw = s.lineWidth(), dw = s.deviceWidth(), dh = s.deviceHeight();
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const bool border = x < lw || y < lw || x >= dw - lw || y >= dh - lw;
                ASSERT_EQ(s.devicePixel(x, y) == 0xFFFFFF, border) << r << " " << x << "," << y;
            }
    }
}

// A surface whose every device pixel says where it is.
Surface numbered(int w, int h, double r) {
    Surface s(w, h, 0, r);
    for (int y = 0; y < s.deviceHeight(); ++y)
        for (int x = 0; x < s.deviceWidth(); ++x)
            s.bits()[size_t(y) * size_t(s.deviceWidth()) + size_t(x)] =
                Surface::toArgb(tk::rgb(x, y, 7));
    return s;
}

TEST(SurfaceRatio, APieceCopyShowsTheVeryDevicePixelsOfItsHomeCell) {
    // A cell of 5 logical pixels is 7 or 8 device pixels wide at 1.5 depending on where it lies.
    // A piece copied with the extra column and row past its cell shows, over the whole of its
    // target cell, its source's device pixels one to one from the top-left; only the extra
    // column and row, under the grid line, may repeat or drop one.
    constexpr double CopyRatios[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    struct Case {
        int sx, sy, dx, dy;
    } cases[] = {{0, 0, 5, 5},  {5, 3, 0, 0},   {5, 5, 10, 10}, {1, 6, 6, 1},
                 {3, 11, 8, 4}, {11, 2, 3, 13}, {2, 7, 13, 2},  {7, 13, 12, 8}};
    constexpr int W = 5, H = 4;
    for (double r : CopyRatios) {
        for (const Case& c : cases) {
            const Surface src = numbered(20, 20, r);
            Surface dst(20, 20, tk::rgb(1, 2, 3), r);
            tk::bitBlt(dst, c.dx, c.dy, W + 1, H + 1, src, c.sx, c.sy);
            const int x0 = dst.edge(c.dx), y0 = dst.edge(c.dy);
            const int cx1 = dst.edge(c.dx + W), cy1 = dst.edge(c.dy + H);       // the cell
            const int x1 = dst.edge(c.dx + W + 1), y1 = dst.edge(c.dy + H + 1); // with the extra
            const int sx0 = src.edge(c.sx), sy0 = src.edge(c.sy);
            for (int y = 0; y < dst.deviceHeight(); ++y)
                for (int x = 0; x < dst.deviceWidth(); ++x) {
                    const tk::Color v = dst.devicePixel(x, y);
                    const std::string at = std::to_string(r) + " from " + std::to_string(c.sx) +
                                           "," + std::to_string(c.sy) + " at " + std::to_string(x) +
                                           "," + std::to_string(y);
                    if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                        ASSERT_EQ(v, tk::rgb(1, 2, 3)) << "outside the copy, " << at;
                    } else if (x < cx1 && y < cy1) {
                        ASSERT_EQ(v, tk::rgb(sx0 + x - x0, sy0 + y - y0, 7)) << at;
                    } else {
                        // The extra: a pixel of the source rectangle's own last column or row.
                        ASSERT_GE(tk::red(v), sx0) << at;
                        ASSERT_LT(tk::red(v), src.edge(c.sx + W + 1)) << at;
                        ASSERT_GE(tk::green(v), sy0) << at;
                        ASSERT_LT(tk::green(v), src.edge(c.sy + H + 1)) << at;
                    }
                }
        }
    }
}

TEST(SurfaceRatio, CopiesBetweenTwoRatiosTakeWholePixelsOfTheirSourceOnly) {
    struct Case {
        double srcRatio, dstRatio;
        int sx, dx;
    } cases[] = {{1, 2, 5, 0}, {2, 1, 0, 5}, {1.5, 2, 3, 7}, {2, 1.25, 6, 1}};
    for (const Case& c : cases) {
        const Surface src = numbered(20, 10, c.srcRatio);
        Surface dst(20, 10, tk::rgb(1, 2, 3), c.dstRatio);
        tk::bitBlt(dst, c.dx, 2, 5, 4, src, c.sx, 3);
        const int x0 = dst.edge(c.dx), x1 = dst.edge(c.dx + 5);
        const int y0 = dst.edge(2), y1 = dst.edge(6);
        for (int y = 0; y < dst.deviceHeight(); ++y)
            for (int x = 0; x < dst.deviceWidth(); ++x) {
                const tk::Color v = dst.devicePixel(x, y);
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    ASSERT_EQ(v, tk::rgb(1, 2, 3)) << "outside the copy at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(tk::blue(v), 7) << x << "," << y;
                ASSERT_GE(tk::red(v), src.edge(c.sx));
                ASSERT_LT(tk::red(v), src.edge(c.sx + 5));
                ASSERT_GE(tk::green(v), src.edge(3));
                ASSERT_LT(tk::green(v), src.edge(7));
            }
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < 4; ++j)
                ASSERT_EQ(dst.pixel(c.dx + k, 2 + j), src.pixel(c.sx + k, 3 + j))
                    << "logical " << k << "," << j << " from " << c.sx << " to " << c.dx;
    }
}

} // namespace

namespace {

TEST(SurfaceRatio, ADottedLineOverASolidOneLeavesNoThinLineInItsGaps) {
    // At 1.5 a line two device pixels wide stands on a logical pixel one wide: the gap of a
    // dotted line drawn where a solid one was must not keep the solid line's other pixel.
    for (double r : Ratios) {
        for (int x = 1; x < 8; ++x) {
            Surface s(10, 12, tk::rgb(9, 9, 9), r);
            s.line(x, 0, x, 11, 0xFFFFFF);
            s.fillRect(0, 0, x + 1, 12, tk::rgb(9, 9, 9)); // the left cell drawn again, one wider
            s.line(x, 0, x, 11, 0xFFFFFF, true);
            for (int dy = s.edge(3); dy < s.edge(6); ++dy)
                for (int dx = 0; dx < s.deviceWidth(); ++dx)
                    ASSERT_NE(s.devicePixel(dx, dy), 0xFFFFFFu) << r << " x " << x << " at " << dx;
        }
    }
}

} // namespace
