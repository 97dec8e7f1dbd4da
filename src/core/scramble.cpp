#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/shuffle.h"
#include "core/tilemod.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "window/tlmain.h"

void tlmain::cb_scramble_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    if (tilemod.FindMode || tilemod.PicPath.empty()) return;
    Scramble();
}

void tlmain::Scramble() {
    auto& t = tilemod;
    play::putBack(*this);
    // The sliding walk lets window events run; the player's clicks then must not reach a half
    // shuffled board, the tray or another scramble, so all input is dropped until the end.
    tk::InputBlock block;
    rules::newBoard(t);
    tk::Screen::Hourglass hourglass;
    shuffle::Random random{tk::rnd, tk::randomize};
    bool solved;
    do {
        tlrz.clearPicture();
        hideFrameBars();
        if (t.GameType != 'S')
            for (int i = 0; i < TraySlots; ++i) tlpcs(i).clearPicture();
        solved = rules::scramble(t, random, [] { tk::doEvents(); });
        paintCells();
    } while (solved);

    rules::emptyTray(t);
    DrawLines();
    t.PuzzleOn = true;
    playModel().replaced(Why::Dealt);
}
