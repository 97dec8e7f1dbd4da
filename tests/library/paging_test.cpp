// The library's paging: which pictures each view shows, and which slots hand their pictures on.
#include "library/paging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Slots = std::array<std::string, paging::SlotCount>;

// Numbering from 100 keeps each number at three digits for up to 900 names, which entries() relies
// on when it cuts the number out.
std::vector<std::string> library(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("p" + std::to_string(100 + i) + ".jpg");
    return names;
}

// The entry numbers a view shows, -1 for an empty slot.
std::array<int, paging::SlotCount> entries(int n, int v) {
    // The folder "lib" has a fixed length, so the digits always start at position 5:
    // "lib/p112.jpg" gives 112, which is entry 12.
    const Slots want = paging::wanted("lib", library(n), v);
    std::array<int, paging::SlotCount> out;
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = want[k].empty() ? -1 : std::stoi(want[k].substr(5, 3)) - 100;
    return out;
}

// A column holds two entries and a view three columns. With 13 pictures the last entry, 12, tops
// its column, so the last view starts at entry 8 and its value is 10. Six or fewer pictures fit
// one view, and the maximum stays at 2.
TEST(Paging, TheLastViewEndsOnTheColumnOfTheLastPicture) {
    const struct {
        int n, max;
    } cases[] = {{0, 2}, {1, 2}, {6, 2}, {7, 4}, {8, 4}, {9, 6}, {12, 8}, {13, 10}, {14, 10}};
    for (const auto& c : cases) EXPECT_EQ(paging::scrollMax(c.n), c.max) << c.n << " pictures";
}

// Value v puts entry v - 2 in the first slot, and slots past the end of the list stay empty.
TEST(Paging, ViewsFillColumnByColumn) {
    using E = std::array<int, paging::SlotCount>;
    const struct {
        int n, v;
        E shown;
    } cases[] = {
        {0, 2, {-1, -1, -1, -1, -1, -1}}, {3, 2, {0, 1, 2, -1, -1, -1}},
        {6, 2, {0, 1, 2, 3, 4, 5}},       {7, 4, {2, 3, 4, 5, 6, -1}},
        {8, 4, {2, 3, 4, 5, 6, 7}},       {13, 10, {8, 9, 10, 11, 12, -1}},
        {13, 3, {1, 2, 3, 4, 5, 6}}, // an odd value: each column has an odd entry on top
    };
    for (const auto& c : cases)
        EXPECT_EQ(entries(c.n, c.v), c.shown) << c.n << " pictures at " << c.v;
}

TEST(Paging, NamesAreUsedExactlyAsListed) {
    // Blanks at either end and bytes that are not valid UTF-8 must survive, or the path would name
    // another file.
    const std::vector<std::string> names = {" cat.jpg", "cat.jpg", "cat.jpg ", "\xff\xfe.bmp"};
    const Slots want = paging::wanted("/games/lib", names, 2);
    EXPECT_EQ(want[0], "/games/lib/ cat.jpg");
    EXPECT_EQ(want[1], "/games/lib/cat.jpg");
    EXPECT_EQ(want[2], "/games/lib/cat.jpg ");
    EXPECT_EQ(want[3], "/games/lib/\xff\xfe.bmp");
}

TEST(Paging, MovingForwardHandsPicturesOn) {
    const auto names = library(10);
    const struct {
        const char* what;
        int from, to;
        // Each number is the old slot whose picture the new slot takes over, or -1 for none. From
        // 2 to 4 the views show entries 0 to 5 and 2 to 7, so new slot 0 takes from old slot 2.
        // Going back hands nothing on, though the views overlap.
        std::array<int, paging::SlotCount> givers;
    } cases[] = {
        {"one column on", 2, 4, {2, 3, 4, 5, -1, -1}},
        {"one page on", 2, 8, {-1, -1, -1, -1, -1, -1}},
        {"one entry on", 2, 3, {1, 2, 3, 4, 5, -1}},
        {"back a column", 4, 2, {-1, -1, -1, -1, -1, -1}},
        {"the same view", 4, 4, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paging::handOver(paging::wanted("lib", names, c.from),
                                   paging::wanted("lib", names, c.to)),
                  c.givers)
            << c.what;
}

TEST(Paging, ANameWithBlanksIsNotAnotherFile) {
    const Slots tags = {"lib/cat.jpg", "", "", "", "", ""};
    // Empty slots on both sides must not count as a match either.
    const Slots want = {"", "lib/ cat.jpg", "lib/cat.jpg ", "", "", ""};
    EXPECT_EQ(paging::handOver(tags, want), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
}

} // namespace
