// The statistics' controls: the chart's hover finds the solve under the pointer, and the table
// tells of a selection once.
#include "toolkit/widgets/chart.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Window : tk::Form {
    tk::Chart chart{*this, "chart"};
    tk::Table table{*this, "table"};
    Window() : Form("window", Dialog, 400, 300) {
        chart.move(0, 0, 400, 200);
        table.move(0, 200, 400, 100);
    }
};

TEST(Chart, HoveringAPointShowsThatSolveOnly) {
    Window w;
    tk::Chart::Figures f;
    f.left = {10.0, std::nullopt, 30.0};
    f.right = {5, 50, 20};
    f.tips = {"first", "second", "third"};
    w.chart.setFigures(f);
    // Where each tip is found, left to right.
    std::map<std::string, int> leftmost;
    int misses = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const std::string tip = w.chart.tipAt(x, y);
            if (tip.empty()) {
                ++misses;
                continue;
            }
            if (!leftmost.count(tip)) leftmost[tip] = x;
        }
    ASSERT_EQ(leftmost.size(), 3u) << "the helped solve's moves are a point too";
    EXPECT_LT(leftmost["first"], leftmost["second"]);
    EXPECT_LT(leftmost["second"], leftmost["third"]);
    EXPECT_GT(misses, 400 * 200 * 9 / 10) << "only near a point";
    EXPECT_EQ(w.chart.tipAt(0, 0), "");

    w.chart.setFigures({});
    EXPECT_EQ(w.chart.tipAt(200, 100), "") << "no solves, nothing to show";
}

TEST(Table, ASelectionIsToldOnceAndNewRowsClearIt) {
    Window w;
    int told = 0;
    w.table.Change = [&] { ++told; };
    w.table.setColumns({"Puzzle", "Solves"}, {200});
    w.table.setRows({{"Sliding 3 \u00d7 3", "4"}, {"Drag 5 \u00d7 5", "1"}});
    EXPECT_EQ(w.table.selected(), -1);
    w.table.select(1);
    w.table.select(1);
    EXPECT_EQ(w.table.selected(), 1);
    EXPECT_EQ(told, 1);
    w.table.select(7);
    EXPECT_EQ(w.table.selected(), -1) << "no such row";
    EXPECT_EQ(told, 2);
    w.table.setRows({{"Sliding 4 \u00d7 4", "9"}});
    EXPECT_EQ(w.table.selected(), -1);
    EXPECT_EQ(w.table.row(0)[1], "9");
}

} // namespace
