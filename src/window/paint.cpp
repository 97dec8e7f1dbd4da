// The one place that shows what the rules changed: the piece copies, the grid and, on a solve,
// the frame and the whole picture. Every copy comes from the surface the move's own drawing
// names: the carried piece from tldrag where it was carried, other pieces from tlrz_s.
#include "core/rules.h"
#include "core/tilemod.h"
#include "window/tlmain.h"

namespace {

using rules::Where;

// A piece with the line column and row past its cell, so the grid drawn next covers them.
void drawPieceInto(tlmain& f, const TileRec& piece, int16_t cell) {
    const auto& t = tilemod;
    f.Find_XY(cell);
    tk::BitBlt(f.tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, f.tlrz_s, piece.SrcX,
               piece.SrcY);
}

void drawBlankInto(tlmain& f, int16_t cell) {
    const auto& t = tilemod;
    f.Find_XY(cell);
    tk::BitBlt(f.tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, f.tlblank, 0, 0);
}

// The carried image into a tray slot, framed.
void landInSlot(tlmain& f, int16_t slot) {
    const auto& t = tilemod;
    tk::BitBlt(f.tlpcs(slot), 0, 0, t.TileW + 1, t.TileH + 1, f.tldrag, 0, 0);
    f.frameSlot(slot);
    f.tlpcs(slot).refresh();
}

void paintSlide(tlmain& f, const rules::Change& c) {
    drawPieceInto(f, c.fromBefore, c.to.index);
    drawBlankInto(f, c.from.index);
    f.DrawLines();
}

void paintDrop(tlmain& f, const rules::Change& c) {
    const auto& t = tilemod;
    const int16_t s = c.from.index;
    const bool fromBoard = c.from.where == Where::Board;
    switch (c.to.where) {
    case Where::Nowhere:
        if (fromBoard) {
            f.Find_XY(s);
            tk::BitBlt(f.tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, f.tldrag, 0, 0);
            f.DrawLines();
        } else {
            f.tlpcs(s).setPictureFromImage(f.tldrag);
            f.tlpcs(s).refresh();
            f.frameSlot(s);
        }
        break;
    case Where::Tray:
        if (fromBoard) {
            if (c.toBefore.HomePos >= 0) drawPieceInto(f, c.toBefore, s);
            f.DrawLines();
        } else {
            f.tlpcs(s).setPictureFromImage(f.tlpcs(c.to.index));
            f.tlpcs(s).refresh();
        }
        landInSlot(f, c.to.index);
        break;
    case Where::Board:
        drawPieceInto(f, c.fromBefore, c.to.index);
        if (fromBoard) {
            if (c.toBefore.HomePos >= 0) drawPieceInto(f, c.toBefore, s);
        } else {
            tk::PictureBox& box = f.tlpcs(s);
            if (c.toBefore.HomePos < 0)
                box.clearPicture();
            else
                tk::BitBlt(box, 0, 0, t.TileW + 1, t.TileH + 1, f.tlrz_s, c.toBefore.SrcX,
                           c.toBefore.SrcY);
            f.frameSlot(s);
            box.refresh();
        }
        f.DrawLines();
        break;
    }
}

} // namespace

void tlmain::paintChange(const rules::Change& c) {
    if (c.move == rules::Move::Slide) paintSlide(*this, c);
    if (c.move == rules::Move::Drop) paintDrop(*this, c);
    if (!c.solved) return;
    FrAnimate();
    tlrz.setPictureFromImage(tlrz_s);
    tlrz.refresh();
}

void tlmain::liftPiece(rules::Place from) {
    const auto& t = tilemod;
    tldrag.clearPicture();
    if (from.where == Where::Board) {
        Find_XY(from.index);
        // What the board shows, with the lines along the cell's edges.
        tk::BitBlt(tldrag, 0, 0, t.TileW + 1, t.TileH + 1, tlrz, t.FoundX, t.FoundY);
        tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);
    } else {
        const TileRec& piece = rules::at(t, from);
        tk::PictureBox& slot = tlpcs(from.index);
        tk::BitBlt(tldrag, 0, 0, t.TileW + 1, t.TileH + 1, tlrz_s, piece.SrcX, piece.SrcY);
        tldrag.outline(0, 0, t.TileW, t.TileH, t.GridColor);
        slot.clearPicture();
        frameSlot(from.index);
        slot.refresh();
    }
}

void tlmain::paintPickUp(rules::Place from, float x, float y) {
    const auto& t = tilemod;
    const tk::Control& pressed =
        from.where == Where::Board ? static_cast<const tk::Control&>(tlrz) : tlpcs(from.index);
    tldrag.move(pressed.left() + x, pressed.top() + y);
    liftPiece(from);
    // In front of everything, the tray slots included, while it travels.
    tldrag.zOrder(0);
    tldrag.setVisible(true);
    tlrz.setEnabled(false);
    for (int i = 0; i < t.GridSize; ++i) tlpcs(i).setEnabled(false);
    if (from.where == Where::Board) DrawLines();
}

void tlmain::paintCells() {
    const auto& t = tilemod;
    for (int16_t p = 0; p < t.TileCount; ++p) {
        const TileRec& r = t.Board[size_t(p)];
        if ((t.GameType == 'S' && p == t.BlankPos) || r.HomePos < 0) {
            drawBlankInto(*this, p);
        } else {
            Find_XY(p);
            // One wider: the next cell, drawn later, or the grid covers the extra.
            tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, tlrz_s, r.SrcX, r.SrcY);
        }
    }
}

void tlmain::frameSlot(int i) {
    const auto& t = tilemod;
    tlpcs(i).outline(0, 0, t.TileW - 1, t.TileH - 1, t.GridColor);
}
