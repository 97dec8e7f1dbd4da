// The drag puzzle by keyboard: the arrows move a cursor over the board's cells and the tray's
// slots, Space or Enter picks the piece under it up and drops it, Escape puts it back. The
// cursor is an outline drawn above the board, never into its pixels.
#pragma once

#include "core/rules.h"

#include <memory>

class tlmain;

namespace dragkeys {

// A key for the drag puzzle's keyboard, asked before any other key: true when it was taken.
// While the keyboard carries a piece every key is taken, and only its own keys act.
bool key(tlmain& f, int keyCode, int shift);
// Whether the keyboard carries a piece now.
bool carrying();
// A mouse press on the board or the tray: a piece the keyboard carries goes back where it came
// from, and the cursor hides until the next cursor key.
void mousePressed(tlmain& f);
// A command button was clicked: a piece the keyboard carries goes back first; the cursor
// stays.
void commandGiven(tlmain& f);
// The board took the keyboard by Tab: in a drag puzzle the cursor shows where it stands, as the
// board's visible focus; elsewhere the same outline stands around the board until the keyboard
// leaves it.
void tabbedIn(tlmain& f);
void focusLeft(tlmain& f);
// A new puzzle (or none): the cursor goes back to the top-left cell, hidden.
void reset(tlmain& f);
// Resets the cursor whenever the play model's board is replaced, for as long as the handle
// lives.
std::shared_ptr<void> listen(tlmain& f);
// Where the cursor stands, and whether it shows.
rules::Place place();
bool shown();

} // namespace dragkeys
