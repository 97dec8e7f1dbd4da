// The one path every move takes once a rule has made it: the click and the drop, the arrows,
// undo, redo and the solve step.
#include "commands/solving.h"
#include "core/history.h"
#include "core/rules.h"
#include "core/tilemod.h"
#include "window/progress.h"
#include "window/reader.h"
#include "window/tlmain.h"

void tlmain::afterMove(const rules::Change& c, MoveBy by) {
    auto& t = tilemod;
    if (by == MoveBy::Undo)
        history.undone(t);
    else if (by == MoveBy::Redo)
        history.redone(t);
    else
        history.record(t, c);
    if (History::isMove(c)) progress->moved(by == MoveBy::Undo ? -1 : 1, by == MoveBy::Help);
    // The clock stops before the frame's run around the board takes its time.
    if (c.solved) progress->solved();
    paintChange(c);
    if (c.solved) endPuzzle();
    reader->moved(c);
    solving::boardChanged();
    progress->boardChanged();
}

void tlmain::endPuzzle() {
    tilemod.PuzzleOn = false;
    history.clear();
}
