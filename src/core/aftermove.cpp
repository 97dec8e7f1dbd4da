// The window's part in every move, once the play model has taken it in: what the rules changed
// is drawn, and a solve ends the puzzle.
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/tilemod.h"
#include "window/tlmain.h"

void tlmain::moved(const rules::Change& c, MoveBy) {
    paintChange(c);
    if (c.solved) endPuzzle();
}

void tlmain::endPuzzle() {
    tilemod.PuzzleOn = false;
    playModel().ended();
}
