#include "drawing/joins.h"

#include <gtest/gtest.h>

namespace {

using gridlines::Across;

TEST(GridJoined, PiecesJoinOnlyInThePicturesOwnOrder) {
    struct Case {
        int16_t a, b;
        Across across;
        bool joined;
    } cases[] = {
        {0, 1, Across::Vertical, true},
        {14, 15, Across::Vertical, true},
        {1, 0, Across::Vertical, false}, // the right piece belongs on the left
        {5, 6, Across::Vertical, false}, // the end of one row and the start of the next
        {0, 6, Across::Horizontal, true},
        {29, 35, Across::Horizontal, true},
        {6, 0, Across::Horizontal, false},
        {0, 1, Across::Horizontal, false}, // side by side is not one above the other
        {0, 6, Across::Vertical, false},
        {-1, 0, Across::Vertical, false}, // an empty place joins nothing, not even piece 0
        {0, -1, Across::Vertical, false},
        {-1, 5, Across::Horizontal, false},
        {-1, -1, Across::Vertical, false},
        {34, 35, Across::Vertical, true}, // the blank of the sliding game is a piece like any
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridlines::joined(c.a, c.b, 6, c.across), c.joined)
            << c.a << " then " << c.b << (c.across == Across::Vertical ? " across" : " down");
}

} // namespace
