// The row decoders' box filter takes rows whole, as runs on a background, or as stretches of
// one colour; the sparse forms must average to exactly what the same pixels given whole do.
#include "toolkit/pictures/row_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using tk::detail::BoxScaler;

TEST(BoxScaler, RunsAndFlatRowsAverageAsTheWholeRowsWould) {
    struct Case {
        int sw, sh, w, h;
    } cases[] = {
        {7, 5, 3, 2}, {1000, 3, 7, 3}, {5, 997, 5, 9}, {13, 13, 13, 13}, {641, 480, 520, 390}};
    std::mt19937 rnd(7);
    for (const Case& c : cases) {
        BoxScaler whole(c.sw, c.sh, c.w, c.h), sparse(c.sw, c.sh, c.w, c.h);
        std::vector<uint32_t> row(std::size_t(c.sw));
        // Rows in a shuffled order, as an interlaced GIF gives them.
        std::vector<int> order(std::size_t(c.sh));
        for (int y = 0; y < c.sh; ++y) order[std::size_t(y)] = y;
        std::shuffle(order.begin(), order.end(), rnd);
        for (std::size_t i = 0; i < order.size();) {
            const int y = order[i];
            const uint32_t background = rnd() & 0xFFFFFF;
            if (rnd() % 3 == 0) {
                // A stretch of neighbouring rows of one colour, where the order allows.
                int n = 1;
                while (i + std::size_t(n) < order.size() && order[i + std::size_t(n)] == y + n &&
                       n < 40)
                    ++n;
                for (int k = 0; k < n; ++k) {
                    std::fill(row.begin(), row.end(), background);
                    whole.addRow(y + k, row.data());
                }
                sparse.addFlatRows(y, n, background);
                i += std::size_t(n);
                continue;
            }
            std::fill(row.begin(), row.end(), background);
            std::vector<BoxScaler::Run> runs;
            for (int x = int(rnd() % 4); x < c.sw;) {
                const int n = std::min(1 + int(rnd() % 60), c.sw - x);
                const uint32_t rgb = rnd() & 0xFFFFFF;
                runs.push_back({x, n, rgb});
                std::fill(row.begin() + x, row.begin() + x + n, rgb);
                x += n + int(rnd() % 30);
            }
            whole.addRow(y, row.data());
            sparse.addRuns(y, background, runs);
            ++i;
        }
        EXPECT_EQ(sparse.image(), whole.image()) << c.sw << " x " << c.sh << " to " << c.w;
    }
}

TEST(BoxScaler, RowsOutsideThePictureAndRunsPastItsEdgeAreDropped) {
    BoxScaler whole(10, 4, 5, 2), sparse(10, 4, 5, 2);
    const std::vector<uint32_t> red(10, 0xFF0000), blue(10, 0x0000FF);
    for (int y = 0; y < 4; ++y) whole.addRow(y, (y == 1 ? blue : red).data());
    sparse.addFlatRows(-3, 4, 0xFF0000); // rows -3 to 0: only row 0 is the picture's
    sparse.addRuns(1, 0x0000FF, {{8, 50, 0x0000FF}});
    sparse.addFlatRows(2, 9, 0xFF0000);
    sparse.addRuns(7, 0x00FF00, {{0, 10, 0x00FF00}});
    EXPECT_EQ(sparse.image(), whole.image());
}

} // namespace
