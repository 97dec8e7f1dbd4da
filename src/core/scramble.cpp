#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/shuffle.h"
#include "core/tilemod.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "window/tlmain.h"

#include <random>

void tlmain::cb_scramble_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    if (tilemod.FindMode || tilemod.PicPath.empty()) return;
    Scramble();
}

void tlmain::fullShuffleKey() {
    // As the Scramble button's click, which the key stands beside.
    if (!cb_scramble.enabled() || tilemod.FindMode || tilemod.PicPath.empty()) return;
    Scramble(progress::ScrambleKind::Full);
}

void tlmain::Scramble() { Scramble(progress::ScrambleKind::Walk); }

void tlmain::Scramble(progress::ScrambleKind kind) {
    auto& t = tilemod;
    // The drag game's deal is uniform already; only a sliding board is shuffled in full.
    const bool full = kind == progress::ScrambleKind::Full && t.GameType == 'S';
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
        if (full) {
            static std::mt19937_64 bits{std::random_device{}()};
            solved = rules::scrambleFull(t, [] { return uint64_t(bits()); });
        } else {
            solved = rules::scramble(t, random, [] { tk::doEvents(); });
        }
        paintCells();
    } while (solved);

    rules::emptyTray(t);
    DrawLines();
    t.PuzzleOn = true;
    playModel().replaced(Why::Dealt, std::nullopt,
                         full ? progress::ScrambleKind::Full : progress::ScrambleKind::Walk);
}
