// Two controls for showing figures: a table of rows with a selected one, and a chart of a series
// over its solves. Both draw at the screen's device pixels, so they stay sharp at every zoom.
#pragma once

#include "toolkit/types.h"
#include "toolkit/widgets/controls.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// Rows of text under a line of column heads. One row is selected at a time: a click or the
// arrow keys select another, which raises Change.
class Table : public Control {
public:
    Table(Container& parent, std::string name);
    // The heads and the columns' widths in pixels; the last column takes what is left.
    void setColumns(const std::vector<std::string>& heads, const std::vector<int>& widths);
    void setRows(const std::vector<std::vector<std::string>>& rows);
    int rowCount() const { return int(rows_.size()); }
    const std::vector<std::string>& row(int i) const { return rows_.at(size_t(i)); }
    const std::vector<std::string>& heads() const { return heads_; }
    // -1: none.
    int selected() const { return selected_; }
    void select(int row);
    void setFont(const Font& f);
    std::function<void()> Change;
    // The columns that cut their head or a row's text short, each as "HEAD needs N of M".
    std::vector<std::string> clippedColumns() const;

private:
    friend struct TableAccess;
    void selectedByPlayer(int row);
    std::vector<std::string> heads_;
    std::vector<std::vector<std::string>> rows_;
    int selected_ = -1;
};

// A chart of solves in order along the bottom: a series against the left axis (points, one of
// them marked, a line of averages beside it) and one against the right axis. Hovering a point
// shows its own text.
class Chart : public Control {
public:
    Chart(Container& parent, std::string name);
    struct Figures {
        std::vector<std::optional<double>> left; // nothing: no point for that solve
        std::vector<std::optional<double>> line; // drawn over the left axis
        std::vector<double> right;
        int marked = -1;
        std::vector<std::string> tips; // one a solve
    };
    void setFigures(Figures f);
    const Figures& figures() const { return figures_; }
    // The captions: the two axes, the legend's entries, and what shows when there is nothing.
    std::string leftCaption, rightCaption, lineCaption, markCaption, emptyText;
    void setFont(const Font& f);
    // The tip of the point nearest (x, y) of the control, within a few pixels; empty if none.
    std::string tipAt(int x, int y) const;
    // The legend's width from the chart's left edge, in pixels.
    int legendWidth() const;

private:
    Figures figures_;
};

} // namespace tk
