// What the two ways of playing share with each other and with the commands.
#pragma once

class tlmain;
namespace rules {
struct Place;
}

namespace play {

// Whether a point of the board lies in a cell. The board is one pixel wider and taller than its
// cells, and that last column and row belong to none.
bool onGrid(float x, float y);

bool dragging();
// Puts a carried piece back where it was picked up, as a drop on nothing would. A command that
// changes the puzzle under a drag calls this first, so no piece is ever left floating.
void putBack(tlmain& f);

// The keyboard's pick-up and drop: as a press on the place's control at (x, y) of its own
// pixels, and as a release over `to`, through the same drop as the mouse's.
void pickUp(tlmain& f, const rules::Place& from, float x, float y);
void dropOn(tlmain& f, const rules::Place& to);

} // namespace play
