#include "core/geometry.h"
#include "core/play.h"
#include "core/tilemod.h"
#include "window/tlmain.h"

namespace play {

bool onGrid(float x, float y) {
    const auto& t = tilemod;
    const int col = geometry::posAt(x, 0, t.GridSize, t.TileW, t.TileH);
    const int row = geometry::posAt(0, y, t.GridSize, t.TileW, t.TileH) / t.GridSize;
    return col < t.GridSize && row < t.GridSize;
}

} // namespace play

void tlmain::tlrz_MouseDown(int, int, float x, float y) {
    auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn) return;
    FindPos(x, y);
    const bool onGrid = play::onGrid(x, y) && t.IsPlayingPos(t.FoundPos);
    if (t.FindMode) {
        HelpOn(onGrid ? t.FoundPos : int16_t(-1), 0);
        return;
    }
    if (!onGrid) return;
    GetCRfromPos(t.FoundPos);
    const int16_t click = t.FoundPos;
    if (t.GameType != 'S') {
        boardPickUp(click, x, y);
        return;
    }

    t.DragIndex = -1;
    int16_t target = -1;
    const int16_t col = t.FoundCol, row = t.FoundRow, n = t.GridSize;
    auto consider = [&](int16_t c, int16_t r) {
        GetPosFromCR(c, r);
        if (t.FoundPos == t.BlankPos) target = t.FoundPos;
    };
    if (col > 0) consider(int16_t(col - 1), row);
    if (col < n - 1) consider(int16_t(col + 1), row);
    if (row > 0) consider(col, int16_t(row - 1));
    if (row < n - 1) consider(col, int16_t(row + 1));

    if (target >= 0) {
        t.BlankPos = click;
        const TileRec& piece = t.Board[size_t(click)];
        Find_XY(target);
        tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, tlrz_s, piece.SrcX,
                   piece.SrcY);
        Find_XY(click);
        tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);

        TileRec& a = t.Board[size_t(target)];
        TileRec& b = t.Board[size_t(click)];
        if (a.HomePos == target) --t.RightCount;
        if (b.HomePos == click) --t.RightCount;
        t.TmpRec = a;
        a = b;
        b = t.TmpRec;
        if (a.HomePos == target) ++t.RightCount;
        if (b.HomePos == click) ++t.RightCount;
        DrawLines();
    }
    endTest();
}

void tlmain::endTest() {
    auto& t = tilemod;
    if (t.RightCount != t.TileCount) return;
    FrAnimate();
    tlrz.setPictureFromImage(tlrz_s);
    tlrz.refresh();
    t.PuzzleOn = false;
}
