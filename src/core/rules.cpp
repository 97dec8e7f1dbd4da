#include "core/rules.h"

#include "core/geometry.h"

namespace rules {
namespace {

TileRec& recordAt(TileMod& t, Place p) {
    return p.where == Where::Board ? t.Board[size_t(p.index)] : t.Tray[size_t(p.index)];
}

bool home(const TileMod& t, Place p) {
    return p.where == Where::Board && at(t, p).HomePos == p.index;
}

// The one exchange of every move, with the count bookkeeping of the touched cells around it.
// TmpRec takes the target's record first, as the game's exchanges always did.
void exchange(TileMod& t, Place to, Place from) {
    const bool same = to == from;
    if (home(t, to)) --t.RightCount;
    if (!same && home(t, from)) --t.RightCount;
    TileRec& a = recordAt(t, to);
    TileRec& b = recordAt(t, from);
    t.TmpRec = a;
    a = b;
    b = t.TmpRec;
    if (home(t, to)) ++t.RightCount;
    if (!same && home(t, from)) ++t.RightCount;
}

Change begin(const TileMod& t, Move move, Place from, Place to) {
    Change c;
    c.move = move;
    c.from = from;
    c.to = to;
    if (valid(t, from)) c.fromBefore = at(t, from);
    if (valid(t, to)) c.toBefore = at(t, to);
    c.rightBefore = t.RightCount;
    c.blankBefore = t.BlankPos;
    return c;
}

Change finish(const TileMod& t, Change c) {
    c.rightAfter = t.RightCount;
    c.blankAfter = t.BlankPos;
    c.solved = t.RightCount == t.TileCount;
    return c;
}

void cutFromHome(const TileMod& t, TileRec& r) {
    const geometry::XY xy = geometry::xyOfPos(r.HomePos, t.GridSize, t.TileW, t.TileH);
    r.SrcX = xy.x;
    r.SrcY = xy.y;
}

} // namespace

bool valid(const TileMod& t, Place p) {
    if (p.where == Where::Board) return t.IsPlayingPos(p.index);
    if (p.where == Where::Tray) return p.index >= 0 && p.index < t.GridSize && p.index < TraySlots;
    return false;
}

bool occupied(const TileMod& t, Place p) { return valid(t, p) && at(t, p).HomePos >= 0; }

bool holds(const TileMod& t, Place p, int16_t piece) {
    return occupied(t, p) && at(t, p).HomePos == piece;
}

const TileRec& at(const TileMod& t, Place p) {
    return p.where == Where::Board ? t.Board[size_t(p.index)] : t.Tray[size_t(p.index)];
}

Change slide(TileMod& t, int16_t click) {
    if (!t.IsPlayingPos(click)) return finish(t, begin(t, Move::None, cell(click), nowhere()));
    const int16_t n = t.GridSize;
    const geometry::ColRow cr = geometry::crFromPos(click, n);
    int16_t target = -1;
    auto consider = [&](int16_t c, int16_t r) {
        t.FoundPos = geometry::posFromCR(c, r, n);
        if (t.FoundPos == t.BlankPos) target = t.FoundPos;
    };
    if (cr.col > 0) consider(int16_t(cr.col - 1), cr.row);
    if (cr.col < n - 1) consider(int16_t(cr.col + 1), cr.row);
    if (cr.row > 0) consider(cr.col, int16_t(cr.row - 1));
    if (cr.row < n - 1) consider(cr.col, int16_t(cr.row + 1));
    if (target < 0 || !t.IsPlayingPos(target))
        return finish(t, begin(t, Move::None, cell(click), nowhere()));

    Change c = begin(t, Move::Slide, cell(click), cell(target));
    t.BlankPos = click;
    exchange(t, c.to, c.from);
    return finish(t, c);
}

bool canPickUp(const TileMod& t, Place from) { return occupied(t, from); }

Change drop(TileMod& t, Place from, Place to) {
    if (!occupied(t, from)) return finish(t, begin(t, Move::None, from, nowhere()));
    if (!valid(t, to)) to = nowhere();
    Change c = begin(t, Move::Drop, from, to);
    if (c.exchanged()) exchange(t, to, from);
    return finish(t, c);
}

Change revert(TileMod& t, const Change& c) {
    if (!c.exchanged()) return finish(t, begin(t, Move::None, c.from, nowhere()));
    if (c.move == Move::Slide) return slide(t, c.to.index);
    // The piece that was dropped now lies at `to`; dropping it back exchanges the two again.
    Change back = begin(t, Move::Drop, c.to, c.from);
    exchange(t, c.from, c.to);
    return finish(t, back);
}

void newBoard(TileMod& t) { t.Board.assign(size_t(t.TileCount) + 1, TileRec{}); }

bool scramble(TileMod& t, shuffle::Random& random, const std::function<void()>& betweenSteps) {
    for (int16_t i = 0; i <= t.TileCount; ++i) t.Board[size_t(i)].HomePos = i;
    t.BlankPos = int16_t(t.TileCount - 1);
    random.reseed();
    if (t.GameType == 'S') {
        const shuffle::WalkEnd end =
            shuffle::walk(t.Board, t.GridSize, t.BlankPos, random, betweenSteps);
        t.BlankPos = end.blankPos;
        t.FoundCol = end.col;
        t.FoundRow = end.row;
        t.FoundPos = end.blankPos;
    } else {
        shuffle::deal(t.Board, t.TileCount, random);
    }
    for (int16_t p = 0; p < t.TileCount; ++p) cutFromHome(t, t.Board[size_t(p)]);
    t.RightCount = shuffle::countHome(t.Board, t.TileCount);
    return t.RightCount == t.TileCount;
}

bool scrambleFull(TileMod& t, const std::function<uint64_t()>& bits) {
    for (int16_t i = 0; i <= t.TileCount; ++i) t.Board[size_t(i)].HomePos = i;
    t.BlankPos = shuffle::fullShuffle(t.Board, t.GridSize, bits);
    const geometry::ColRow cr = geometry::crFromPos(t.BlankPos, t.GridSize);
    t.FoundCol = cr.col;
    t.FoundRow = cr.row;
    t.FoundPos = t.BlankPos;
    for (int16_t p = 0; p < t.TileCount; ++p) cutFromHome(t, t.Board[size_t(p)]);
    t.RightCount = shuffle::countHome(t.Board, t.TileCount);
    return t.RightCount == t.TileCount;
}

void emptyTray(TileMod& t) {
    for (TileRec& r : t.Tray) r.HomePos = -1;
}

void cutFromHomes(TileMod& t) {
    for (int16_t p = 0; p < t.TileCount; ++p)
        if (t.Board[size_t(p)].HomePos >= 0) cutFromHome(t, t.Board[size_t(p)]);
    for (TileRec& r : t.Tray)
        if (r.HomePos >= 0) cutFromHome(t, r);
}

} // namespace rules
