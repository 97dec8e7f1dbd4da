// The move rules: in play the only code that changes Board, Tray, BlankPos and RightCount.
//
// Each rule takes the state, changes its records exactly as the game's move does (exchanges go
// through TmpRec, RightCount is kept by subtracting and adding for the touched cells, never by a
// recount) and returns a Change saying what it did. The caller draws from the Change and never
// has to look at the records again to know what moved; undo, solve steps and keyboard play can
// keep the same Change. Nothing here draws, waits or knows the window.
//
// Undo: every move is an exchange of the records of two places, so exchanging them again gives
// the state back. For a slide that is the slide of the piece now in the old blank cell,
// slide(state, c.to.index); for any Change, revert(state, c) does it.
#pragma once

#include "core/shuffle.h"
#include "core/tilemod.h"

#include <cstdint>
#include <functional>

namespace rules {

// Where a piece can lie.
enum class Where : uint8_t { Nowhere, Board, Tray };

struct Place {
    Where where = Where::Nowhere;
    int16_t index = -1; // the board position or the tray slot
    friend bool operator==(const Place&, const Place&) = default;
};
constexpr Place cell(int16_t p) { return {Where::Board, p}; }
constexpr Place slot(int16_t s) { return {Where::Tray, s}; }
constexpr Place nowhere() { return {}; }

enum class Move : uint8_t {
    None,  // nothing changed: a click not next to the blank, or no piece to drop
    Slide, // from: the clicked cell, which now holds the blank; to: the blank's old cell
    Drop,  // from: where the piece was picked up; to: where it landed, Nowhere = put back
};

// What a rule did. For a Slide, and for a Drop whose target is a place, the records of `from`
// and `to` were exchanged: `from` now holds toBefore and `to` holds fromBefore (a drop on its
// own place exchanges a record with itself and changes nothing). A put-back changes no record.
struct Change {
    Move move = Move::None;
    Place from, to;
    TileRec fromBefore{}, toBefore{};
    int16_t rightBefore = 0, rightAfter = 0;
    int16_t blankBefore = 0, blankAfter = 0;
    // RightCount = TileCount afterwards, whether or not anything moved: the end test.
    bool solved = false;

    bool empty() const { return move == Move::None; }
    // Whether two records changed places (a put-back or an empty Change exchanges none).
    bool exchanged() const { return move != Move::None && to.where != Where::Nowhere; }
};

// Whether a place is one of the puzzle's: a playing position of the board, or a tray slot
// shown for the grid size.
bool valid(const TileMod& state, Place p);
// Whether a valid place holds a piece, and which one.
bool occupied(const TileMod& state, Place p);
bool holds(const TileMod& state, Place p, int16_t piece);
// The record at a valid place.
const TileRec& at(const TileMod& state, Place p);

// The sliding move for a click on a board cell: a piece next to the blank (left, right, up,
// down, looked at in that order) changes places with it, and BlankPos follows. FoundPos is left
// at the last neighbour looked at, as the click's own search leaves it. A cell that is no
// playing position, or not next to the blank, gives an empty Change.
Change slide(TileMod& state, int16_t click);

// What a pick-up would carry: true when the place holds a piece. A pick-up changes no record;
// they stay where they were until the drop.
bool canPickUp(const TileMod& state, Place from);

// The drop of the piece picked up at `from` onto `to`: a board cell or a shown tray slot
// exchanges the two records (an empty target takes the piece and leaves `from` empty);
// Nowhere, or a place that is none of the puzzle's, puts the piece back. An origin that holds
// no piece gives an empty Change.
Change drop(TileMod& state, Place from, Place to);

// Applies the inverse of a Change made on this very state, and returns the Change that did it.
Change revert(TileMod& state, const Change& c);

// The scramble's records. newBoard gives Board its TileCount + 1 records, all fields zero.
void newBoard(TileMod& state);
// One try of the scramble: the solved order, the blank bottom-right in both game types, a
// reseed, the game type's shuffle (the walk calls betweenSteps once between its steps and
// leaves FoundCol, FoundRow and FoundPos at the blank), then each piece's picture block and a
// fresh RightCount. Returns whether it came out solved, when the scramble tries again.
bool scramble(TileMod& state, shuffle::Random& random, const std::function<void()>& betweenSteps);
// The same, by a full shuffle of a sliding board (see shuffle::fullShuffle).
bool scrambleFull(TileMod& state, const std::function<uint64_t()>& bits);
// The tray after a scramble: every slot empty, its picture offsets kept.
void emptyTray(TileMod& state);

// Every piece on the board and in the tray is cut again from its home cell for the present
// TileW x TileH, as the loader does once the picture is on the board.
void cutFromHomes(TileMod& state);

} // namespace rules
