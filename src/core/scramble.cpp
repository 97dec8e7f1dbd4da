#include "core/play.h"
#include "core/shuffle.h"
#include "core/tilemod.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "window/tlmain.h"

namespace {

struct Hourglass {
    Hourglass() { tk::Screen::setMousePointer(tk::PointerHourglass); }
    ~Hourglass() { tk::Screen::setMousePointer(tk::PointerDefault); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace

void tlmain::cb_scramble_Click() {
    if (tilemod.FindMode || tilemod.PicPath.empty()) return;
    Scramble();
}

void tlmain::Scramble() {
    auto& t = tilemod;
    play::putBack(*this);
    // The sliding walk lets window events run; the player's clicks then must not reach a half
    // shuffled board, the tray or another scramble, so all input is dropped until the end.
    tk::InputBlock block;
    t.Board.assign(size_t(t.TileCount) + 1, TileRec{});
    Hourglass hourglass;
    shuffle::Random random{tk::rnd, tk::randomize};

    do {
        tlrz.clearPicture();
        for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->setVisible(false);
        for (int16_t i = 0; i <= t.TileCount; ++i) t.Board[size_t(i)].HomePos = i;
        t.BlankPos = int16_t(t.TileCount - 1);
        tk::randomize();
        if (t.GameType == 'S') {
            const shuffle::WalkEnd end =
                shuffle::walk(t.Board, t.GridSize, t.BlankPos, random, [] { tk::doEvents(); });
            t.BlankPos = end.blankPos;
            t.FoundCol = end.col;
            t.FoundRow = end.row;
            t.FoundPos = end.blankPos;
        } else {
            for (int i = 0; i < TraySlots; ++i) tlpcs(i).clearPicture();
            shuffle::deal(t.Board, t.TileCount, random);
        }

        t.RightCount = 0;
        for (int16_t p = 0; p < t.TileCount; ++p) {
            TileRec& r = t.Board[size_t(p)];
            if (r.HomePos == p) ++t.RightCount;
            Find_XY(r.HomePos);
            r.SrcX = t.FoundX;
            r.SrcY = t.FoundY;
            Find_XY(p);
            if (t.GameType == 'S' && p == t.BlankPos)
                tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);
            else
                tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlrz_s, r.SrcX, r.SrcY);
        }
    } while (t.RightCount == t.TileCount);

    for (TileRec& slot : t.Tray) slot.HomePos = -1;
    DrawLines();
    t.PuzzleOn = true;
}
