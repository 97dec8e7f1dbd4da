#include "core/tilemod.h"
#include "drawing/joins.h"
#include "window/tlmain.h"

#include <vector>

void tlmain::DrawLines() {
    using gridlines::Across;
    auto& t = tilemod;
    const int16_t n = t.GridSize;
    if (int(t.Board.size()) < t.TileCount) return;
    const int w = t.TileW, h = t.TileH;
    auto dotted = [&](int p, int q, Across across) {
        return gridlines::joined(t.Board[size_t(p)].HomePos, t.Board[size_t(q)].HomePos, n, across);
    };
    // Each cell's line on its right and below, in turn; those of the last column and row,
    // solid, close the board's edge. Kept from call to call: every move draws them all again.
    static std::vector<tk::PictureBox::Segment> segments;
    segments.clear();
    for (int r = 0; r < n; ++r) {
        for (int col = 0; col < n; ++col) {
            const int p = r * n + col, x = col * w, y = r * h;
            segments.push_back(
                {x + w, y, x + w, y + h, col < n - 1 && dotted(p, p + 1, Across::Vertical)});
            segments.push_back(
                {x, y + h, x + w, y + h, r < n - 1 && dotted(p, p + n, Across::Horizontal)});
        }
    }
    tlrz.lines(segments, t.GridColor);
    if (n > 0) Find_XY(int16_t(n * n - 1)); // where the cell by cell walk leaves it
    tlrz.setDrawStyle(tk::DrawSolid);
    const tk::Color c = t.GridColor;
    tlrz.line(0, 0, tlrz.width(), 0, c);
    tlrz.line(0, 0, 0, tlrz.height(), c);
    tlrz.refresh();
}

// The button shows the grid a click switches to; the two images are kept as drag icons.
void tlmain::showGridButton() {
    const bool black = tilemod.GridColor == GridBlack;
    cb_grid.setPicture(black ? cb_new.dragIcon : cb_lib.dragIcon);
    cb_grid.tag = black ? "B" : "W";
}

void tlmain::cb_grid_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    t.GridColor = cb_grid.tag == "B" ? GridWhite : GridBlack;
    showGridButton();
    for (int i = 0; i < t.GridSize; ++i) frameSlot(i);
    if (!t.PicPath.empty() && t.PuzzleOn) DrawLines();
}
