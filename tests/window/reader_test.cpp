// What the main window tells a screen reader: the cells' and slots' names from their records,
// the panels read as caption and figure, and after a move the changed cells and the focus.
#include "core/play_fixture.h"
#include "toolkit/widgets/access.h"
#include "window/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace play_testing;
namespace ax = tk::access;

using Reader = PlayTest;

// The names the tree gives the nodes of one role, in order.
std::vector<std::string> named(tk::Form& f, const std::string& role) {
    std::vector<std::string> out;
    for (const ax::Node& n : ax::tree(f))
        if (n.role == role) out.push_back(n.name);
    return out;
}

TEST_F(Reader, CellsAndSlotsAreNamedByWhatTheyHold) {
    startPuzzle('D', 3);
    arrange({0, 2, Empty, 3, 4, 5, 6, 7, 8}, {1, Empty, Empty});
    EXPECT_EQ(ScreenReader::cellText(0), "piece 1, home");
    EXPECT_EQ(ScreenReader::cellText(1), "piece 3, belongs at row 1 column 3");
    EXPECT_EQ(ScreenReader::cellText(2), "empty");
    EXPECT_EQ(ScreenReader::slotText(0), "tray slot 1: piece 2");
    EXPECT_EQ(ScreenReader::slotText(1), "tray slot 2: empty");
    const auto cells = named(f(), "Cell");
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[5], "piece 6, home");

    startPuzzle('S', 3);
    arrange({0, 1, 2, 3, 8, 5, 6, 7, 4}, {}, 4);
    EXPECT_EQ(ScreenReader::cellText(4), "gap");
    EXPECT_EQ(ScreenReader::cellText(8), "piece 5, belongs at row 2 column 2");
    // The sliding puzzle's tray is hidden, and empty to a screen reader.
    EXPECT_EQ(ScreenReader::slotText(0), "tray slot 1: empty");
}

TEST_F(Reader, AMoveRenamesItsCellsAndTheFocusFollowsThePiece) {
    startPuzzle('S', 3);
    arrange({0, 1, 2, 3, 8, 5, 6, 7, 4}, {}, 4);
    std::vector<std::pair<ax::Event, std::string>> heard;
    ax::setEventHook([&](ax::Event e, const std::string& name) { heard.emplace_back(e, name); });
    clickCell(5);
    ax::setEventHook(nullptr);
    using E = ax::Event;
    const std::vector<std::pair<E, std::string>> cells{
        {E::NameChanged, "gap"},
        {E::NameChanged, "piece 6, belongs at row 2 column 3"},
        {E::Focus, "piece 6, belongs at row 2 column 3"},
    };
    // The panels' figures are announced too; the cells' events come in this order.
    std::vector<std::pair<E, std::string>> got;
    for (const auto& h : heard)
        if (h.second == "gap" || h.second.rfind("piece", 0) == 0) got.push_back(h);
    EXPECT_EQ(got, cells);
    const auto labels = named(f(), "StaticText");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Moves: 1"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Pieces home: 6/8"), labels.end())
        << testing::PrintToString(labels);
}

TEST_F(Reader, TheSolveIsOneStatusLine) {
    startPuzzle('D', 3);
    arrange({1, 0, 2, 3, 4, 5, 6, 7, 8}, {Empty, Empty, Empty});
    dragCell(0, dropX(1), dropY(1));
    ASSERT_TRUE(solvedAndWhole());
    const auto status = named(f(), "StatusBar");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].rfind("Solved! 1 move, in ", 0), 0u) << status[0];
    // The whole picture: every cell home.
    for (const std::string& c : named(f(), "Cell")) EXPECT_EQ(c.find("home"), c.size() - 4) << c;
}

} // namespace
