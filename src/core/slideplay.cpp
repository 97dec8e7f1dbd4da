#include "core/geometry.h"
#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/tilemod.h"
#include "toolkit/platform/system.h"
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
    playModel().apply(rules::slide(t, click), MoveBy::Player, tk::nowMs());
}
