#include "toolkit/widgets/surface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tk::Surface;

// Renders a surface as text, '#' where the pixel is c.
std::string ascii(const Surface& s, tk::Color c) {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) out += s.pixel(x, y) == c ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(Surface, BitBltClipsToBothSurfaces) {
    struct Case {
        int dx, dy, w, h, sx, sy;
        const char* expect; // the 4 x 3 destination after copying from an all-red 3 x 2 source
    };
    const Case cases[] = {
        {0, 0, 3, 2, 0, 0, "###.\n###.\n....\n"},
        {2, 1, 9, 9, 0, 0, "....\n..##\n..##\n"},   // past the destination's edge
        {-1, -1, 3, 3, 0, 0, "##..\n....\n....\n"}, // before its origin: the source moves too
        {0, 0, 3, 2, 2, 1, "#...\n....\n....\n"},   // past the source's edge
        {0, 0, 2, 2, -1, 0, ".#..\n.#..\n....\n"},  // before the source's origin
        {5, 0, 3, 2, 0, 0, "....\n....\n....\n"},   // entirely outside
        {0, 0, 0, 2, 0, 0, "....\n....\n....\n"},
    };
    for (const auto& c : cases) {
        Surface dst(4, 3, 0);
        const Surface src(3, 2, tk::rgb(255, 0, 0));
        tk::bitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy);
        EXPECT_EQ(ascii(dst, tk::rgb(255, 0, 0)), c.expect)
            << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
    }
}

TEST(Surface, DottedLineIsThreeOnThreeOffFromItsStart) {
    Surface s(14, 3, 0);
    s.line(0, 0, 13, 0, 0xFFFFFF, true);
    s.line(13, 2, 0, 2, 0xFFFFFF, true); // drawn the other way: the pattern starts at x = 13
    EXPECT_EQ(ascii(s, 0xFFFFFF), "###...###...##\n..............\n##...###...###\n");
}

TEST(Surface, DottedGapsLeaveWhatIsUnder) {
    Surface s(6, 1, tk::rgb(1, 2, 3));
    s.line(0, 0, 5, 0, 0, true);
    EXPECT_EQ(s.pixel(3, 0), tk::rgb(1, 2, 3));
    EXPECT_EQ(s.pixel(2, 0), 0u);
}

TEST(Surface, LinesIncludeBothEndPoints) {
    Surface s(5, 5, 0);
    s.line(1, 1, 1, 3, 0xFFFFFF);
    s.line(2, 4, 4, 4, 0xFFFFFF);
    s.line(0, 0, 0, 0, 0xFFFFFF);
    EXPECT_EQ(ascii(s, 0xFFFFFF), "#....\n.#...\n.#...\n.#...\n..###\n");
}

TEST(Surface, StraightLinesClipWithoutShiftingTheDots) {
    // The pattern still counts from the start point when the start lies outside.
    struct Case {
        int x1, y1, x2, y2;
        bool dotted;
        const char* expect; // 8 x 2
    };
    const Case cases[] = {
        {-4, 0, 20, 0, true, "..###...\n........\n"},  {20, 1, -4, 1, true, "........\n###...##\n"},
        {-9, 0, -1, 0, false, "........\n........\n"}, {8, 0, 12, 0, false, "........\n........\n"},
        {2, -5, 2, 9, false, "..#.....\n..#.....\n"},  {3, -2, 3, 9, true, "...#....\n........\n"},
        {5, 9, 5, -9, true, "........\n.....#..\n"},   {0, 2, 7, 2, false, "........\n........\n"},
        {7, 1, 7, 1, false, "........\n.......#\n"},
    };
    for (const auto& c : cases) {
        Surface s(8, 2, 0);
        s.line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF, c.dotted);
        EXPECT_EQ(ascii(s, 0xFFFFFF), c.expect)
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
}

TEST(Surface, OutlineCoversExactlyTheBorder) {
    Surface s(5, 4, 0);
    s.outline(0, 0, 4, 3, 0xFFFFFF);
    EXPECT_EQ(ascii(s, 0xFFFFFF), "#####\n#...#\n#...#\n#####\n");
    Surface t(3, 3, 0);
    t.outline(-1, -1, 3, 3, 0xFFFFFF); // a frame larger than the surface draws nothing inside
    EXPECT_EQ(ascii(t, 0xFFFFFF), "...\n...\n...\n");
}

TEST(Surface, ResizeKeepsTheTopLeft) {
    Surface s(2, 2, tk::rgb(9, 9, 9));
    s.resize(3, 1, 0);
    EXPECT_EQ(s.width(), 3);
    EXPECT_EQ(s.pixel(1, 0), tk::rgb(9, 9, 9));
    EXPECT_EQ(s.pixel(2, 0), 0u);
}

TEST(Surface, ColoursAreBgrValues) {
    Surface s(1, 1, 0x00C0C0FF); // light pink: red 255, green 192, blue 192
    EXPECT_EQ(s.bits()[0], 0xFFFFC0C0u);
}

} // namespace
