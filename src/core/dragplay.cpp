#include "core/play.h"
#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

namespace {

// The piece on its way, remembered at the pick-up. A drop whose origin no longer holds it
// belongs to a puzzle that was replaced meanwhile, and must not touch the new one.
int16_t carried = -1;

bool fromBoard() { return tilemod.DragFrom == "tlrz"; }

void startCarrying(tlmain& f, const char* from, int16_t index, int16_t piece) {
    // In front of everything, the tray slots included, while it travels.
    f.tldrag.zOrder(0);
    f.tldrag.setVisible(true);
    f.tlrz.setEnabled(false);
    for (int i = 0; i < tilemod.GridSize; ++i) f.tlpcs(i).setEnabled(false);
    tilemod.DragFrom = from;
    tilemod.DragIndex = index;
    carried = piece;
}

// Ends the drag and says whether its origin still holds the carried piece.
bool stopCarrying(tlmain& f, int16_t& origin) {
    auto& t = tilemod;
    origin = t.DragIndex;
    t.DragIndex = -1;
    f.tlrz.setEnabled(true);
    f.tldrag.setVisible(false);
    // Every slot: the grid may have shrunk since the pick-up, and a slot left disabled would
    // refuse the player when a larger grid shows it again.
    for (int i = 0; i < TraySlots; ++i) f.tlpcs(i).setEnabled(true);
    if (!t.PuzzleOn) return false;
    if (fromBoard()) return t.IsPlayingPos(origin) && t.Board[size_t(origin)].HomePos == carried;
    return origin < t.GridSize && t.Tray[size_t(origin)].HomePos == carried;
}

void frameSlot(tlmain& f, int16_t slot) {
    f.tlpcs(slot).outline(0, 0, tilemod.TileW - 1, tilemod.TileH - 1, tilemod.GridColor);
}

void drawPieceInto(tlmain& f, const TileRec& piece, int16_t cell) {
    auto& t = tilemod;
    f.Find_XY(cell);
    tk::BitBlt(f.tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, f.tlrz_s, piece.SrcX,
               piece.SrcY);
}

void exchange(TileRec& a, TileRec& b) {
    auto& t = tilemod;
    t.TmpRec = a;
    a = b;
    b = t.TmpRec;
}

// The drop on nothing: the carried image goes back to its origin.
void returnToOrigin(tlmain& f, int16_t s) {
    auto& t = tilemod;
    if (fromBoard()) {
        f.Find_XY(s);
        tk::BitBlt(f.tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, f.tldrag, 0, 0);
        f.DrawLines();
    } else {
        f.tlpcs(s).setPictureFromImage(f.tldrag);
        f.tlpcs(s).refresh();
        frameSlot(f, s);
    }
}

} // namespace

namespace play {

bool dragging() { return tilemod.DragIndex >= 0; }

void putBack(tlmain& f) {
    if (!dragging()) return;
    int16_t s;
    if (stopCarrying(f, s)) returnToOrigin(f, s);
}

} // namespace play

void tlmain::tlpcs_MouseDown(int16_t Index, int, int, float x, float y) {
    auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn) return;
    if (t.FindMode) {
        HelpOn(Index, 1);
        return;
    }
    if (t.GameType != 'D' || Index < 0 || Index >= t.GridSize || play::dragging()) return;
    const TileRec& piece = t.Tray[size_t(Index)];
    if (piece.HomePos < 0) return;

    tk::PictureBox& slot = tlpcs(Index);
    tldrag.clearPicture();
    tldrag.move(slot.left() + x, slot.top() + y);
    tk::BitBlt(tldrag, 0, 0, t.TileW, t.TileH, tlrz_s, piece.SrcX, piece.SrcY);
    tldrag.outline(0, 0, t.TileW, t.TileH, t.GridColor);
    slot.clearPicture();
    frameSlot(*this, Index);
    slot.refresh();
    startCarrying(*this, "pcs", Index, piece.HomePos);
}

void tlmain::boardPickUp(int16_t cell, float x, float y) {
    auto& t = tilemod;
    if (t.Board[size_t(cell)].HomePos < 0 || play::dragging()) return;
    Find_XY(cell);
    tldrag.clearPicture();
    tldrag.move(tlrz.left() + x, tlrz.top() + y);
    tk::BitBlt(tldrag, 0, 0, t.TileW + 1, t.TileH + 1, tlrz, t.FoundX, t.FoundY);
    tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);
    startCarrying(*this, "tlrz", cell, t.Board[size_t(cell)].HomePos);
    DrawLines();
}

void tlmain::Form_MouseMove(int, int, float x, float y) {
    if (play::dragging()) tldrag.move(x - 4, y - 4);
}

void tlmain::Form_MouseUp(int, int, float x, float y) {
    auto& t = tilemod;
    if (t.FindMode || !play::dragging()) return;
    int16_t s;
    if (!stopCarrying(*this, s)) return;

    t.FoundX = tk::roundEven16(x - 4);
    t.FoundY = tk::roundEven16(y - 4);
    auto hit = [&](const tk::Control& c) {
        return c.left() <= t.FoundX && t.FoundX < c.left() + c.width() && c.top() <= t.FoundY &&
               t.FoundY < c.top() + c.height();
    };
    const bool onBoard = hit(tlrz);
    int16_t slot = -1;
    if (!onBoard)
        for (int16_t i = 0; i < t.GridSize && slot < 0; ++i)
            if (hit(tlpcs(i))) slot = i;
    int16_t cell = -1;
    if (onBoard) {
        t.FoundX = tk::roundEven16(t.FoundX - tlrz.left());
        t.FoundY = tk::roundEven16(t.FoundY - tlrz.top());
        // The board's last pixel column and row are in no cell: that drop lands nowhere.
        if (play::onGrid(t.FoundX, t.FoundY)) {
            FindPos(t.FoundX, t.FoundY);
            cell = t.FoundPos;
        }
    }

    if (cell >= 0) {
        TileRec& target = t.Board[size_t(cell)];
        TileRec& origin = fromBoard() ? t.Board[size_t(s)] : t.Tray[size_t(s)];
        if (fromBoard()) {
            drawPieceInto(*this, origin, cell);
            if (target.HomePos >= 0) drawPieceInto(*this, target, s);
        } else {
            drawPieceInto(*this, origin, cell);
            tk::PictureBox& box = tlpcs(s);
            if (target.HomePos < 0)
                box.clearPicture();
            else
                tk::BitBlt(box, 0, 0, t.TileW + 1, t.TileH + 1, tlrz_s, target.SrcX, target.SrcY);
            frameSlot(*this, s);
            box.refresh();
        }
        if (target.HomePos == cell) --t.RightCount;
        if (fromBoard() && origin.HomePos == s) --t.RightCount;
        exchange(target, origin);
        if (target.HomePos == cell) ++t.RightCount;
        if (fromBoard() && origin.HomePos == s) ++t.RightCount;
        DrawLines();
    } else if (slot >= 0 && fromBoard()) {
        TileRec& parked = t.Tray[size_t(slot)];
        TileRec& origin = t.Board[size_t(s)];
        if (parked.HomePos >= 0) drawPieceInto(*this, parked, s);
        if (origin.HomePos == s) --t.RightCount;
        exchange(parked, origin);
        if (origin.HomePos == s) ++t.RightCount;
        DrawLines();
        tk::BitBlt(tlpcs(slot), 0, 0, t.TileW + 1, t.TileH + 1, tldrag, 0, 0);
        frameSlot(*this, slot);
        tlpcs(slot).refresh();
    } else if (slot >= 0) {
        tlpcs(s).setPictureFromImage(tlpcs(slot));
        tlpcs(s).refresh();
        exchange(t.Tray[size_t(slot)], t.Tray[size_t(s)]);
        tk::BitBlt(tlpcs(slot), 0, 0, t.TileW + 1, t.TileH + 1, tldrag, 0, 0);
        frameSlot(*this, slot);
        tlpcs(slot).refresh();
    } else {
        returnToOrigin(*this, s);
    }
    endTest();
}
