#include "core/tilemod.h"
#include "drawing/joins.h"
#include "window/tlmain.h"

void tlmain::DrawLines() {
    using gridlines::Across;
    const auto& t = tilemod;
    const int16_t n = t.GridSize;
    if (int(t.Board.size()) < t.TileCount) return;
    auto styleFor = [&](int p, int q, Across across) {
        const bool dotted =
            gridlines::joined(t.Board[size_t(p)].HomePos, t.Board[size_t(q)].HomePos, n, across);
        tlrz.setDrawStyle(dotted ? tk::DrawDot : tk::DrawSolid);
    };
    const tk::Color c = t.GridColor;
    for (int r = 0; r < n; ++r) {
        for (int col = 0; col < n; ++col) {
            const int p = r * n + col;
            if (col < n - 1) {
                Find_XY(int16_t(p + 1));
                styleFor(p, p + 1, Across::Vertical);
                tlrz.line(t.FoundX, t.FoundY, t.FoundX, t.FoundY + t.TileH, c);
            } else {
                Find_XY(int16_t(p));
                tlrz.setDrawStyle(tk::DrawSolid);
                tlrz.line(t.FoundX + t.TileW, t.FoundY, t.FoundX + t.TileW, t.FoundY + t.TileH, c);
            }
            if (r < n - 1) {
                Find_XY(int16_t(p + n));
                styleFor(p, p + n, Across::Horizontal);
                tlrz.line(t.FoundX, t.FoundY, t.FoundX + t.TileW, t.FoundY, c);
            } else {
                Find_XY(int16_t(p));
                tlrz.setDrawStyle(tk::DrawSolid);
                tlrz.line(t.FoundX, t.FoundY + t.TileH, t.FoundX + t.TileW, t.FoundY + t.TileH, c);
            }
        }
    }
    tlrz.setDrawStyle(tk::DrawSolid);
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
    auto& t = tilemod;
    if (t.FindMode) return;
    t.GridColor = cb_grid.tag == "B" ? GridWhite : GridBlack;
    showGridButton();
    for (int i = 0; i < t.GridSize; ++i) frameSlot(i);
    if (!t.PicPath.empty() && t.PuzzleOn) DrawLines();
}
